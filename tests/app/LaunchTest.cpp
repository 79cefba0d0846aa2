/*
 * Checks the decisions made around starting the program: where its resources lie, whether there is
 * a display, what a windowed run becomes without one, and what a progress reset removes. The path
 * checks work on made-up trees in a temporary folder, and the display check takes its three values
 * as arguments, so neither depends on the machine. Replacement arguments are fed back through the
 * parser, which ties argument building and parsing together.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Launch.h"
#include "engine/core/LogCapture.h"
#include "engine/core/PreferenceStore.h"
#include "services/SystemService.h"

using namespace App;
using AppTesting::TempFolder;

namespace {

namespace fs = std::filesystem;

// The unnamed stream closes at the end of its statement, so the scene file is complete on disk
// before a lookup.
void MakeSceneIn(const fs::path& resources) {
    fs::create_directories(resources / "Scenes");
    std::ofstream(resources / "Scenes" / "Game.json") << "{}";
}

TEST(Launch, ResourcesAreFoundNextToTheProgramInstalledOrInItsBuildTree) {
    TempFolder t;
    MakeSceneIn(t / "usr/share/inkblade/resources");
    MakeSceneIn(t / "build/resources");
    fs::create_directories(t / "bare/share/inkblade/resources");  // no game scene in it
    MakeSceneIn(t / "both/share/inkblade/resources");
    MakeSceneIn(t / "both/resources");

    // The program files named here are never created; only their paths matter. From
    // usr/bin/inkblade the lookup goes up to usr and then down into share.
    EXPECT_EQ(FindResourceRoot(t / "usr/bin/inkblade"), t / "usr/share/inkblade/resources");
    EXPECT_EQ(FindResourceRoot(t / "build/app/inkblade"), t / "build/resources");
    // With a scene in both places the installed tree wins, so the order of the candidates matters.
    EXPECT_EQ(FindResourceRoot(t / "both/bin/inkblade"), t / "both/share/inkblade/resources");
    EXPECT_EQ(FindResourceRoot(t / "bare/bin/inkblade"), fs::path());
    EXPECT_EQ(ResourceRootCandidates(t / "bare/bin/inkblade"),
              (std::vector<fs::path>{t / "bare/share/inkblade/resources", t / "bare/resources"}));
}

TEST(Launch, ADisplayIsAnXOrWaylandDisplayOrAChosenVideoDriver) {
    EXPECT_FALSE(HasDisplay(nullptr, nullptr, nullptr));
    // Variables that are set but empty count the same as unset ones.
    EXPECT_FALSE(HasDisplay("", "", ""));
    EXPECT_TRUE(HasDisplay(":0", nullptr, nullptr));
    EXPECT_TRUE(HasDisplay(nullptr, "wayland-0", nullptr));
    EXPECT_TRUE(HasDisplay(nullptr, nullptr, "offscreen"));
}

TEST(Launch, WithoutADisplayAWindowedRunPlaysItselfHeadlessAwayFromThePlayersData) {
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        Args expected;
    };
    // Options already given are not added a second time. The last case asks for a screenshot, so
    // it goes offscreen instead of headless, and its own frame count leaves no need for a level
    // count.
    const Case cases[] = {
        {{}, {"--headless", "--autoplay", "--levels", "3", "--data-dir", "/tmp/t"}},
        {{"--autoplay"}, {"--headless", "--levels", "3", "--data-dir", "/tmp/t", "--autoplay"}},
        {{"--levels", "5", "--data-dir", "/d"},
         {"--headless", "--autoplay", "--levels", "5", "--data-dir", "/d"}},
        {{"--frames", "9", "--screenshot", "a.png"},
         {"--offscreen", "--autoplay", "--data-dir", "/tmp/t", "--frames", "9", "--screenshot",
          "a.png"}},
    };
    for (const Case& c : cases) {
        const ParseResult parsed = ParseCommandLine(c.args);
        ASSERT_EQ(parsed.error, "");
        ASSERT_TRUE(NeedsWindow(parsed.options));
        const Args out = NoDisplayArguments(c.args, parsed.options, "/tmp/t");
        EXPECT_EQ(out, c.expected);
        // The result must itself parse and need no window, or the replacement run would face the
        // same lack of a display again.
        const ParseResult again = ParseCommandLine(out);
        EXPECT_EQ(again.error, "");
        EXPECT_FALSE(again.options.dataDir.empty());
        EXPECT_FALSE(NeedsWindow(again.options));
        EXPECT_EQ(again.options.clock, ClockMode::Virtual);
    }
    for (const Args& noWindow :
         {Args{"--headless"}, Args{"--offscreen"}, Args{"--help"}, Args{"--reset-progress"}})
        EXPECT_FALSE(NeedsWindow(ParseCommandLine(noWindow).options)) << noWindow[0];
}

TEST(Launch, AResetRemovesTheStoredProgressSaysWhatWentAndKeepsOtherFiles) {
    Engine::LogCapture quiet;
    TempFolder data;
    {
        // The block ends this store's life before the reset works on the same folder.
        Engine::PreferenceStore prefs(data.path());
        prefs.SetInt("levelIndex", 4);
        prefs.SetString(Vortil::HyperCasual::SystemService::SaveDataKey, "{}");
    }
    std::ofstream(data / "analytics.jsonl") << "{}\n";

    const std::string said = ResetProgress(data.path());
    EXPECT_NE(said.find(data.path().string()), std::string::npos) << said;
    EXPECT_NE(said.find(Engine::PreferenceStore::FileName), std::string::npos) << said;
    // The stored levelIndex of 4 is reported as the number of levels won.
    EXPECT_NE(said.find("4 levels won and the save record"), std::string::npos) << said;
    EXPECT_TRUE(fs::exists(data / "analytics.jsonl"));
    {
        // A newly opened store shows what the folder holds after the reset, not values kept in
        // memory.
        Engine::PreferenceStore prefs(data.path());
        EXPECT_FALSE(prefs.HasKey("levelIndex"));
        EXPECT_FALSE(prefs.HasKey(Vortil::HyperCasual::SystemService::SaveDataKey));
    }
    fs::remove(data / Engine::PreferenceStore::FileName);
    EXPECT_EQ(ResetProgress(data.path()), "No progress to reset in " + data.path().string());
}

}  // namespace
