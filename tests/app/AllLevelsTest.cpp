// Plays the tutorial and every level of the bundle with the built-in player, headless on
// the virtual clock, and requires each to be cleared within three attempts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "engine/core/LogCapture.h"
#include "engine/resources/Resources.h"
#include "game/LevelBundle.h"

using App::GameHost;
using App::LevelRecord;

namespace {

constexpr int MaxAttempts = 3;

TEST(AllLevels, TheAutoplayClearsTheTutorialAndEveryBundleLevelWithinThreeAttempts) {
    Engine::LogCapture quiet;
    AppTesting::TempFolder folder;

    // The tutorial, then each bundle entry once: as many levels as the bundle has, plus one.
    GameHost::RegisterTypes();
    Engine::Resources::SetRoot(GameHost::DefaultResourceRoot());
    const auto bundle = Engine::Resources::Load<LevelBundle>("Data/LevelBundle");
    ASSERT_NE(bundle, nullptr);
    const int levels = static_cast<int>(bundle->Levels.size()) + 1;
    ASSERT_GE(levels, 13);

    GameHost host(AppTesting::HeadlessAutoplay(folder / "data", levels * MaxAttempts, 1));
    host.SetStopWhen([&](const std::vector<LevelRecord>& played) {
        const LevelRecord& last = played.back();
        if (last.cleared == true && last.levelIndex == levels - 1) return true;
        int attempts = 0;
        for (const auto& l : played) attempts += l.levelIndex == last.levelIndex;
        return last.cleared != true && attempts >= MaxAttempts;
    });
    ASSERT_EQ(host.Run(), 0) << host.failure();

    std::map<int, int> attempts;
    std::set<int> cleared;
    std::set<std::string> templates;
    for (const LevelRecord& l : host.report().levels) {
        ++attempts[l.levelIndex];
        if (l.cleared == true) cleared.insert(l.levelIndex);
        templates.insert(l.templatePath);
        std::printf("level %2d %-18s %s after %d attempt(s): %d turns, %.2f game s, %lld frames\n",
                    l.levelIndex, l.templatePath.c_str(), l.cleared == true ? "cleared" : "failed ",
                    attempts[l.levelIndex], l.turns, l.gameSeconds, l.frames);
    }
    for (int i = 0; i < levels; ++i) {
        SCOPED_TRACE("level index " + std::to_string(i));
        EXPECT_TRUE(cleared.count(i)) << "not cleared in " << attempts[i] << " attempts";
        EXPECT_LE(attempts[i], MaxAttempts);
    }
    // Every template was met: the tutorial and each bundle entry.
    EXPECT_EQ(templates.size(), static_cast<std::size_t>(levels));
    EXPECT_TRUE(templates.count("Levels/1-tutorial"));
}

}  // namespace
