/*
 * Pins down how startup phases are recorded: a mark closes a phase running from the previous mark,
 * while added lengths are summed under their name. The record is shared, so the test resets it
 * before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/StartupTimings.h"

using namespace Engine;

namespace {

TEST(StartupTimings, MarkedPhasesFollowEachOtherAndSummedOnesAddUp) {
    StartupTimings::Reset();
    StartupTimings::Mark("window");
    StartupTimings::Add("textures", 2.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    StartupTimings::Mark("scene");
    StartupTimings::Add("textures", 1.5);
    const auto& phases = StartupTimings::Phases();
    ASSERT_EQ(phases.size(), 3u);
    EXPECT_EQ(phases[0].name, "window");
    EXPECT_DOUBLE_EQ(phases[0].lengthMs, phases[0].endMs);  // from the program's start
    EXPECT_EQ(phases[1].name, "textures");
    // A negative end sets a summed phase apart: its pieces, here 2.5 + 1.5 = 4.0 ms, have no
    // single end.
    EXPECT_LT(phases[1].endMs, 0);
    EXPECT_DOUBLE_EQ(phases[1].lengthMs, 4.0);
    EXPECT_EQ(phases[2].name, "scene");
    // A summed phase does not count as the phase before a mark.
    EXPECT_DOUBLE_EQ(phases[2].lengthMs, phases[2].endMs - phases[0].endMs);
    EXPECT_GE(phases[2].lengthMs, 2.0);
    const std::string report = StartupTimings::Report();
    for (const char* name : {"window", "textures", "scene", "4.0 ms in all"})
        EXPECT_NE(report.find(name), std::string::npos) << name;
    StartupTimings::Reset();
    EXPECT_TRUE(StartupTimings::Phases().empty());
}

}  // namespace
