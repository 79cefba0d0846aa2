#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/LogCapture.h"

namespace {

// The golden replays: one recorded run of the tutorial and of each bundle level.
std::vector<std::string> GoldenReplays() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(INKBLADE_GOLDEN_REPLAYS, ec))
        if (entry.path().extension() == ".jsonl") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST(GoldenReplays, CoverTheTutorialAndEveryBundleLevel) {
    const auto files = GoldenReplays();
    ASSERT_FALSE(files.empty()) << "no golden replays in " << INKBLADE_GOLDEN_REPLAYS;
    EXPECT_EQ(files.front().find("00-1-tutorial"), 0u) << files.front();
    // Levels/LevelNN, NN from 01: the tutorial and the bundle, no file more or less.
    std::size_t levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(INKBLADE_LEVEL_FOLDER))
        levels += entry.path().extension() == ".json" ? 1 : 0;
    EXPECT_EQ(files.size(), levels);
}

TEST_P(GoldenReplay, PlaysBackWithEveryStateHashAgreeing) {
    Engine::LogCapture quiet;
    App::Options o;
    o.replayPath = (std::filesystem::path(INKBLADE_GOLDEN_REPLAYS) / GetParam()).string();
    o.headless = true;
    // The state hashes judge: a resource change that moves nothing (a sound, a picture)
    // must not fail these.
    o.replayForce = true;
    App::GameHost host(o);
    EXPECT_EQ(host.Run(), 0)
        << host.failure()
        << "\nIf the game was meant to change, re-record the golden replays and commit them:"
           "\n    cmake --build --preset dev --target golden-replays";
}

// "03-Level02.jsonl" → "03_Level02".
std::string TestName(const ::testing::TestParamInfo<std::string>& file) {
    std::string name = file.param.substr(0, file.param.size() - 6);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenReplay, ::testing::ValuesIn(GoldenReplays()), TestName);

}  // namespace
