/*
 * Checks how the wrapper loads, answers from, saves and deletes its cached remote config. The
 * constructor reads the cache file, so a test first puts the file in place and then builds a
 * wrapper; the getters answer from the map in memory from then on. Without an explicit path the
 * wrapper uses a file in the persistent data folder, which the fixture points at a temporary one.
 * Saving goes through the FileWriter and needs frames pumped before the file can be checked, while
 * deleting takes effect at once. Initialize is not called here, so the states seen come from
 * loading alone.
 */
#include "analytics/FirebaseWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/LogCapture.h"

namespace {

using Vortil::FileWriter;
using Vortil::FirebaseWrapper;

// Builds a cache file's text. The ordered JSON type keeps the items and members in the order
// given, where the plain type would sort member names.
std::string Cache(const std::vector<std::pair<std::string, std::string>>& items) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, value] : items) list.push_back({{"key", key}, {"stringValue", value}});
    return nlohmann::ordered_json{{"overrideEnabled", false}, {"items", list}}.dump(2);
}

class FirebaseWrapperConfigTest : public ::testing::Test {
protected:
    // The default cache path depends on this setting, so it must be in place before a wrapper is
    // made. The members are built before this body runs, so the context and folder already exist.
    FirebaseWrapperConfigTest() {
        Engine::Application::SetPersistentDataPath(folder.path().string());
    }

    std::string DefaultCache() const { return folder.File(FirebaseWrapper::CacheFileName); }

    // The file is written before the wrapper is built, because the wrapper reads it in its
    // constructor.
    FirebaseWrapper& Load(const std::string& content) {
        AnalyticsTest::WriteText(DefaultCache(), content);
        return Make();
    }
    // The new wrapper is built before the old one is destroyed. A reference returned earlier by
    // Load or Make is invalid after this call.
    FirebaseWrapper& Make(const std::string& path = {}) {
        wrapper = std::make_unique<FirebaseWrapper>(writer, client, path);
        return *wrapper;
    }

    Engine::EngineContext context;  // the data path set here goes with it
    AnalyticsTest::TempFolder folder;
    Engine::LogCapture log;
    FileWriter writer;
    Clients::RecordingAnalyticsClient client;
    // Declared last and so destroyed first, while the writer and client handed to it still exist.
    std::unique_ptr<FirebaseWrapper> wrapper;
};

TEST_F(FirebaseWrapperConfigTest, BoolGetterReadsTrueAndFalseInAnyCaseAndElseGivesTheDefault) {
    FirebaseWrapper& w = Load(Cache({{"x", "True"}, {"y", "no"}, {"f", "FALSE"}}));
    EXPECT_TRUE(w.RemoteConfigReady());
    EXPECT_FALSE(w.RemoteConfigInitializing());

    EXPECT_TRUE(w.GetConfigBool("x", false));
    EXPECT_TRUE(w.GetConfigBool("y", true));  // "no" is neither: the default
    EXPECT_FALSE(w.GetConfigBool("y", false));
    EXPECT_FALSE(w.GetConfigBool("f", true));
    EXPECT_FALSE(w.GetConfigBool("z", false));
    EXPECT_TRUE(w.GetConfigBool("z", true));

    // For bools the result tells whether the text could be read, not whether the key exists. "no"
    // gives false and also overwrites the true stored here; "FALSE" gives true with the value
    // false.
    bool value = true;
    EXPECT_FALSE(w.GetConfig("y", value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(w.GetConfig("f", value));
    EXPECT_FALSE(value);
}

TEST_F(FirebaseWrapperConfigTest, NumberGettersTakeOnlyAPlainRunOfDigits) {
    // Text that is present but is not a plain number gives 0, not the default of 7. For example
    // 4294967297 is 2^32 + 1, whose low 32 bits are 1, while the float getter takes the whole
    // value, rounded to the nearest float.
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"42", 42, 42.0f},
        {"0042", 42, 42.0f},
        {"0", 0, 0.0f},
        {"2147483647", 2147483647, 2147483647.0f},
        {"4294967297", 1, 4294967297.0f},    // the low 32 bits of the 64-bit value
        {"99999999999999999999", 0, 1e20f},  // beyond 64 bits: no integer
        {"-1", 0, 0.0f},
        {"+1", 0, 0.0f},
        {" 42", 0, 0.0f},
        {"42 ", 0, 0.0f},
        {"4,2", 0, 0.0f},
        {"0.5", 0, 0.0f},
        {"1e3", 0, 0.0f},
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"\xD9\xA4\xD9\xA2", 0, 0.0f},  // digits of another script
    };
    for (const Case& c : cases) {
        FirebaseWrapper& w = Load(Cache({{"n", c.text}}));
        EXPECT_EQ(w.GetConfigInt("n", 7), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(w.GetConfigFloat("n", 7.0f), c.asFloat) << '"' << c.text << '"';
        // Starts at -1. Unlike the bool form, the number form returns true for any key that is
        // present, even when its text is not a number.
        int i = -1;
        EXPECT_TRUE(w.GetConfig("n", i));  // present, whatever the text
        EXPECT_EQ(w.GetConfigString("n", "default"), c.text);
    }
    FirebaseWrapper& w = Load(Cache({{"n", "42"}}));
    EXPECT_EQ(w.GetConfigInt("absent", 7), 7);
    EXPECT_EQ(w.GetConfigFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(w.GetConfigString("absent", "default"), "default");
    EXPECT_EQ(w.GetConfigString("absent"), std::nullopt);
    // An absent key must clear the output, so the old text may not survive the call.
    std::optional<std::string> text = "stale";
    EXPECT_FALSE(w.GetConfig("absent", text));
    EXPECT_EQ(text, std::nullopt);
}

TEST_F(FirebaseWrapperConfigTest, TheDumpCutsValuesLongerThan32Units) {
    // One character that takes four UTF-8 bytes but two UTF-16 units, the unit in which the dump
    // measures length.
    const std::string emoji = "\xF0\x9F\x98\x80";
    // The returned wrapper is not needed: the dump is logged while the cache loads.
    Load(Cache({{"a", "1"},
                {"exact", std::string(32, 'e')},
                {"over", std::string(33, 'o')},
                {"pair", std::string(31, 'p') + emoji},
                {"empty", ""}}));
    // Exactly 32 units stay whole; 33 are cut to 32 followed by dots. In "pair", 31 + 2 = 33 units
    // would put the cut inside the last character, so that is dropped whole and 31 remain.
    const std::string expected =
        "[Fireabse.RemoteConfig]\n"
        "\ta = 1\n"
        "\texact = " +
        std::string(32, 'e') +
        "\n"
        "\tover = " +
        std::string(32, 'o') +
        "...\n"
        "\tpair = " +
        std::string(31, 'p') +
        "...\n"
        "\tempty = \n";
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, expected));
}

TEST_F(FirebaseWrapperConfigTest, ACacheThisSystemDidNotWriteStillLoads) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::pair<std::string, std::optional<std::string>>>
            expected;  // key -> value (nullopt: absent)
    } cases[] = {
        {"a key seen twice keeps the first",
         R"({"items":[{"key":"k","stringValue":"first"},{"key":"k","stringValue":"second"}]})",
         {{"k", "first"}}},
        {"no items member gives an empty map",
         R"({"overrideEnabled":true})",
         {{"k", std::nullopt}}},
        {"null items give an empty map", R"({"items":null})", {{"k", std::nullopt}}},
        {"a null or missing value is the empty text",
         R"({"items":[{"key":"a","stringValue":null},{"key":"b"}]})",
         {{"a", ""}, {"b", ""}}},
        {"extra members are ignored",
         R"({"version":3,"items":[{"key":"k","stringValue":"v","type":"string"}],"extra":{}})",
         {{"k", "v"}}},
        {"a number or bool value is its JSON text",
         R"({"items":[{"key":"n","stringValue":42},{"key":"b","stringValue":true}]})",
         {{"n", "42"}, {"b", "true"}}},
        {"unreadable items are skipped, the rest kept",
         R"({"items":[{"stringValue":"no key"},7,{"key":1},{"key":"o","stringValue":{}},{"key":"ok","stringValue":"v"}]})",
         {{"ok", "v"}, {"o", std::nullopt}}},
        {"whitespace of any kind",
         "\n\t{ \"items\" :\r\n[ {\"key\":\"k\" ,\"stringValue\":\"v\"} ] }\n",
         {{"k", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirebaseWrapper& w = Load(c.content);
        // Ready means that the file could be parsed, so it holds even for the cases that give an
        // empty map.
        EXPECT_TRUE(w.RemoteConfigReady());
        for (const auto& [key, value] : c.expected) EXPECT_EQ(w.GetConfigString(key), value) << key;
    }
    // The log is not cleared between the cases, so the warning from the first one is still there.
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Warning, "key \"k\" occurs again; the first is kept"));
}

TEST_F(FirebaseWrapperConfigTest, AnUnparsableOrMissingCacheGivesAnEmptyMapAndALogEntry) {
    // The columns can be counted. In the overflow case the number fills columns 36 to 40 and the
    // error names its last one. In the nesting case nine characters come before the brackets and
    // the outer object is level 1, so the 256th bracket, at column 9 + 256 = 265, opens level 257.
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nullopt: no file
        Engine::LogType logged;
        const char* text;
    } cases[] = {
        {"no file", std::nullopt, Engine::LogType::Warning, "No such file or directory"},
        {"not JSON", "{\"items\":[{\"key\":", Engine::LogType::Exception, "parse"},
        {"not an object", "[1,2,3]", Engine::LogType::Exception, "not a JSON object"},
        {"a number beyond a double", "{\"items\":[{\"key\":\"k\",\"stringValue\":1e309}]}",
         Engine::LogType::Exception,
         "vortil_firebase_manager_cache.json: cannot parse the cache: line 1, column 40: "
         "number overflow parsing '1e309'"},
        {"nested too deep", "{\"items\":" + std::string(300, '[') + std::string(300, ']') + "}",
         Engine::LogType::Exception, "column 265: nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a cache file, and the one that has no content stays that way.
        std::filesystem::remove(DefaultCache());
        if (c.content) AnalyticsTest::WriteText(DefaultCache(), *c.content);
        // Cleared so that the checks below, above all the one for a missing dump, see just this
        // wrapper's entries.
        log.Clear();
        FirebaseWrapper& w = Make();
        EXPECT_FALSE(w.RemoteConfigReady());
        // A failed load leaves the config waiting instead of ready, yet the getters already work
        // and give their defaults.
        EXPECT_TRUE(w.RemoteConfigInitializing());
        EXPECT_EQ(w.GetConfigInt("k", 5), 5);
        EXPECT_TRUE(log.Contains(c.logged, c.text));
        EXPECT_FALSE(log.Contains("[Fireabse.RemoteConfig]"));
    }
}

TEST_F(FirebaseWrapperConfigTest, SaveCacheWritesTheMapThroughTheFileWriterInItsOrder) {
    const std::string path = folder.File("custom-cache.json");
    // The keys are not in alphabetical order, so a save that sorted them would show.
    AnalyticsTest::WriteText(
        path, Cache({{"zeta", "1"}, {"alpha", "two words"}, {"mid", "\xE2\x9C\x93"}}));
    FirebaseWrapper& w = Make(path);
    EXPECT_EQ(w.RemoteConfigCachePath(), path);
    // Removed after loading, so the file read below can only come from SaveCache.
    std::filesystem::remove(path);

    w.SaveCache();
    // SaveCache has just queued the write; the file appears once frames are pumped.
    EXPECT_EQ(writer.PendingCount(), 1u);
    ASSERT_TRUE(AnalyticsTest::RunFramesUntil([&] { return writer.PendingCount() == 0; }));
    const std::string written = AnalyticsTest::ReadText(path);
    // Comparing parsed values ignores spacing but not the order of the items. It cannot tell an
    // escaped character from a raw one, so the raw text is searched as well.
    EXPECT_EQ(
        nlohmann::ordered_json::parse(written),
        nlohmann::ordered_json::parse(
            R"({"overrideEnabled":false,"items":[{"key":"zeta","stringValue":"1"},)"
            R"({"key":"alpha","stringValue":"two words"},{"key":"mid","stringValue":"\u2713"}]})"));
    EXPECT_NE(written.find('\n'), std::string::npos);            // indented, one member per line
    EXPECT_NE(written.find("\xE2\x9C\x93"), std::string::npos);  // UTF-8 as is

    // A new wrapper reads back the same map.
    FirebaseWrapper again(writer, client, path);
    EXPECT_EQ(again.GetConfigString("alpha"), "two words");
    EXPECT_EQ(again.GetConfigInt("zeta"), 1);
}

TEST_F(FirebaseWrapperConfigTest, AFailedCacheWriteIsLoggedAndTheMapIsKept) {
    AnalyticsTest::WriteText(DefaultCache(), Cache({{"k", "v"}}));
    FirebaseWrapper& w = Make();
    // This wrapper's folder does not exist, so both its load and its save fail. A missing file is
    // logged as a warning on loading, so the exception entry checked below comes from the save.
    FirebaseWrapper elsewhere(writer, client, folder.File("missing-folder/cache.json"));
    elsewhere.SaveCache();
    ASSERT_TRUE(AnalyticsTest::RunFramesUntil([&] { return writer.PendingCount() == 0; }));
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "missing-folder/cache.json"));
    EXPECT_EQ(w.GetConfigString("k"), "v");
}

TEST_F(FirebaseWrapperConfigTest, DeletingTheCacheLeavesTheMapAndTheNextWrapperStartsEmpty) {
    FirebaseWrapper& w = Load(Cache({{"k", "v"}}));
    // Removes the file at once, without going through the writer's queue; the map in memory stays.
    w.DeleteCache();
    EXPECT_FALSE(std::filesystem::exists(DefaultCache()));
    EXPECT_EQ(w.GetConfigString("k"), "v");
    w.DeleteCache();  // already gone: no error
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 0u);

    log.Clear();
    // Replaces the fixture's wrapper, so w may not be used from here on.
    FirebaseWrapper& fresh = Make();
    EXPECT_EQ(fresh.GetConfigString("k"), std::nullopt);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "No such file or directory"));

    AnalyticsTest::WriteText(DefaultCache(), Cache({{"k", "v"}}));
    // Needs no wrapper object: it removes the file at the default path under the current data
    // folder.
    FirebaseWrapper::DeleteCacheDefaultPath();
    EXPECT_FALSE(std::filesystem::exists(DefaultCache()));
}

}  // namespace
