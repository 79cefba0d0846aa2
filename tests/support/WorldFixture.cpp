#include "support/WorldFixture.h"

#include <atomic>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/input/Input.h"

namespace Testing {

namespace {
std::filesystem::path FreshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("inkblade-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

WorldFixture::WorldFixture() : dataDir_(FreshDataDir()) {
    Engine::MainThreadQueue::BindToCurrentThread();
    Engine::Application::Reset();
    Engine::Application::SetPersistentDataPath(dataDir_.string());
    Engine::PlayerPrefs::Open(dataDir_);
    log_ = std::make_unique<Engine::LogCapture>();
    world_ = std::make_unique<Engine::World>();
}

void WorldFixture::TearDown() { world_.reset(); }

void WorldFixture::Press(Engine::Vector2 position) {
    Engine::Input::InjectPress(position);
    Frames(1);
}

void WorldFixture::Move(Engine::Vector2 position) {
    Engine::Input::InjectMove(position);
    Frames(1);
}

void WorldFixture::Release(Engine::Vector2 position) {
    Engine::Input::InjectRelease(position);
    Frames(1);
}

WorldFixture::~WorldFixture() {
    world_.reset();
    Engine::MainThreadQueue::Drain();
    Engine::PlayerPrefs::Close();
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace Testing
