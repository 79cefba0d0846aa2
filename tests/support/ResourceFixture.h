// The frame-loop fixture with a fresh resource folder made the loader's root, and a way
// to write resource files into it. The root goes with the fixture's engine context.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/WorkerPool.h"
#include "engine/resources/Resources.h"
#include "support/WorldFixture.h"

namespace Testing {

class ResourceFixture : public WorldFixture {
protected:
    ResourceFixture() : root_(dataDir() / "resources") {
        std::filesystem::create_directories(root_);
        Engine::Resources::SetRoot(root_.string());
    }
    ~ResourceFixture() override {
        Engine::WorkerPool::WaitIdle();  // no background load may outlive the folder
    }

    void Write(const std::string& relative, const std::string& content) {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace Testing
