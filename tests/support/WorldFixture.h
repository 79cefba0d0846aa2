// The frame-loop fixture: a fresh engine context (every facade at its defaults), a world
// on the virtual clock (1/60 s per frame), the log captured, a fresh temporary data folder
// with the preference store open in it, and the primary pointer driven by injection.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/core/LogCapture.h"
#include "engine/math/Vector2.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace Testing {

class WorldFixture : public ::testing::Test {
protected:
    WorldFixture();
    ~WorldFixture() override;
    // The world goes before the test's own members, which its components may use.
    void TearDown() override;

    Engine::World& world() { return *world_; }
    Engine::GameObject& Create(const char* name = "GameObject", Engine::Transform* parent = nullptr) {
        return world_->CreateGameObject(name, parent);
    }
    void Frames(int n) { world_->StepFrames(n); }
    // Steps until done() holds; fails the test if it does not within maxFrames.
    void FramesUntil(const std::function<bool()>& done, int maxFrames = 10000) {
        ASSERT_TRUE(world_->StepUntil(done, maxFrames)) << "condition not reached in " << maxFrames << " frames";
    }
    // The primary pointer: each call injects the event and steps the frame it shows in.
    // Pixels, origin bottom-left.
    void Press(Engine::Vector2 position);
    void Move(Engine::Vector2 position);
    void Release(Engine::Vector2 position);
    void Tap(Engine::Vector2 position) {
        Press(position);
        Release(position);
    }
    // Simulated seconds to frames on the virtual clock.
    static int FramesFor(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

    const std::filesystem::path& dataDir() const { return dataDir_.path(); }
    Engine::LogCapture& log() { return *log_; }

private:
    TempFolder dataDir_;  // goes last, after the store in it is closed
    Engine::EngineContext context_;  // what the test changes through the facades goes with it
    std::unique_ptr<Engine::LogCapture> log_;
    std::unique_ptr<Engine::World> world_;
};

}  // namespace Testing
