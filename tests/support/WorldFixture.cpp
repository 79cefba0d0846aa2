/*
 * Builds the engine state a test needs around its temporary folder, turns each pointer event into
 * an injection plus one stepped frame, and takes the world down before the queue is drained and
 * the store and log are closed.
 */
#include "support/WorldFixture.h"

#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/input/Input.h"

namespace Testing {

WorldFixture::WorldFixture() {
    Engine::MainThreadQueue::BindToCurrentThread();
    Engine::Application::SetPersistentDataPath(dataDir_.path().string());
    Engine::PlayerPrefs::Open(dataDir_.path());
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
    // Does nothing after TearDown has already emptied the pointer.
    world_.reset();
    Engine::MainThreadQueue::Drain();
    Engine::PlayerPrefs::Close();
    log_.reset();
}

}  // namespace Testing
