/*
 * Checks how a file name is joined to a folder, either the application's persistent data folder or
 * one passed in.
 */
#include "analytics/SaveDataPathUtil.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"

namespace {

using Vortil::SaveDataPathUtil;

TEST(SaveDataPathUtil, JoinsNamesToThePersistentDataFolder) {
    Engine::Application::SetPersistentDataPath("/data/inkblade");
    EXPECT_EQ(SaveDataPathUtil::GetFolderPath(), "/data/inkblade");
    EXPECT_EQ(SaveDataPathUtil::MakeFullPath("cache.json"), "/data/inkblade/cache.json");
    // The path is application-wide state, so it is cleared before it can reach other tests. The
    // cases below pass their folder explicitly and don't need it.
    Engine::Application::Reset();

    const struct {
        const char* folder;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"/data", "a.json", "/data/a.json"},
        {"/data/", "a.json", "/data/a.json"},
        {"/data", "sub/a.json", "/data/sub/a.json"},
        {"/data", "/elsewhere/a.json", "/elsewhere/a.json"},  // an absolute name stays as it is
        {"/data", "", "/data/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDataPathUtil::MakeFullPath(c.folder, c.relative), c.expected) << c.relative;
}

}  // namespace
