/*
 * Checks how the player's record is written to JSON, read back and repaired. Reading takes three
 * paths: text that is no JSON object throws, a member with an unusable value is replaced and named
 * in an optional list, and a missing member silently reads as zero, false or empty. Verify runs
 * after FromJson, because only it is given the density to fall back on. It settles density and
 * sample count, and returns the names of those it had to correct.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonText.h"
#include "services/SaveData.h"

namespace {

using Vortil::HyperCasual::SaveData;

TEST(SaveDataTest, AFreshRecordIsWrittenWithEveryMemberInFieldOrderWithoutWhiteSpace) {
    // The constructor argument becomes urpDpi. Whole floating-point values are written with \".0\"
    // while the integer counts are not, so 250 appears as 250.0.
    SaveData data(250);
    EXPECT_EQ(data.ToJson(),
              "{\"totalPlayTime\":0.0,\"vibrationEnabled\":true,\"soundEnabled\":true,"
              "\"testGroupAssigned\":false,\"reviewRequested\":false,\"testGroupValues\":[],"
              "\"urpDpi\":250.0,\"msaa\":1,\"interstitialCount\":0,\"rewardedCount\":0,"
              "\"bannerCount\":0,\"firstOpenTime\":\"\"}");
}

TEST(SaveDataTest, EveryFieldSurvivesAWriteAndARead) {
    SaveData data(250);
    data.totalPlayTime = 1234.5625;
    data.vibrationEnabled = false;
    data.soundEnabled = false;
    data.testGroupAssigned = true;
    data.reviewRequested = true;
    data.testGroupValues = {"tutorial_on", "", "level_12"};
    // Equality after the read needs enough digits in the text to give back the same float, which a
    // fixed small number of decimals would not.
    data.urpDpi = 250 * 1.1f * 1.1f;  // not a short decimal as a float
    data.msaa = 4;
    data.interstitialCount = 7;
    data.rewardedCount = 3;
    data.bannerCount = 2;
    data.firstOpenTime = "2024-05-01T12:34:56Z";

    const SaveData back = SaveData::FromJson(data.ToJson());
    EXPECT_EQ(back.totalPlayTime, data.totalPlayTime);
    EXPECT_FALSE(back.vibrationEnabled);
    EXPECT_FALSE(back.soundEnabled);
    EXPECT_TRUE(back.testGroupAssigned);
    EXPECT_TRUE(back.reviewRequested);
    EXPECT_EQ(back.testGroupValues, data.testGroupValues);
    EXPECT_EQ(back.urpDpi, data.urpDpi);
    EXPECT_EQ(back.msaa, 4);
    EXPECT_EQ(back.interstitialCount, 7);
    EXPECT_EQ(back.rewardedCount, 3);
    EXPECT_EQ(back.bannerCount, 2);
    EXPECT_EQ(back.firstOpenTime, data.firstOpenTime);
    // Writing the copy again must give the same text, so repeated saving and loading does not
    // drift.
    EXPECT_EQ(back.ToJson(), data.ToJson());
}

TEST(SaveDataTest, FloatsAreWrittenInTheirShortestForm) {
    SaveData data(186.66667f);  // 186.666672 as a double
    // The comma in the searched text ends the number, so extra digits such as 186.666672 would not
    // match.
    EXPECT_NE(data.ToJson().find("\"urpDpi\":186.66667,"), std::string::npos) << data.ToJson();
}

TEST(SaveDataTest, MissingMembersReadAsZeroFalseOrEmptyAndVerifyRepairsDensityAndSamples) {
    SaveData data = SaveData::FromJson("{\"totalPlayTime\":12.5,\"reviewRequested\":true}");
    EXPECT_EQ(data.totalPlayTime, 12.5);
    EXPECT_TRUE(data.reviewRequested);
    // A missing switch reads as false although a fresh record starts with true; defaults from the
    // constructor do not apply to parsed text.
    EXPECT_FALSE(data.vibrationEnabled);
    EXPECT_FALSE(data.soundEnabled);
    EXPECT_TRUE(data.testGroupValues.empty());
    EXPECT_EQ(data.msaa, 0);
    EXPECT_EQ(data.urpDpi, 0);
    EXPECT_EQ(data.firstOpenTime, "");

    // Zero stands for \"not set\" in both members, so Verify fills in one sample and the density
    // passed to it.
    data.Verify(300);
    EXPECT_EQ(data.msaa, 1);
    EXPECT_EQ(data.urpDpi, 300);
}

TEST(SaveDataTest, VerifyKeepsValuesThatAreSet) {
    SaveData data = SaveData::FromJson("{\"urpDpi\":180.5,\"msaa\":2}");
    data.Verify(250);
    EXPECT_EQ(data.urpDpi, 180.5f);
    EXPECT_EQ(data.msaa, 2);
}

TEST(SaveDataTest, NullMembersReadAsMissingAndUnknownMembersAreIgnored) {
    // An integer member accepts 2.0 because its value is whole; the repair cases further down show
    // 2.5 being refused.
    const SaveData data = SaveData::FromJson(
        "{\"testGroupValues\":null,\"msaa\":null,\"extra\":[1,2],\"bannerCount\":2.0}");
    EXPECT_TRUE(data.testGroupValues.empty());
    EXPECT_EQ(data.msaa, 0);
    EXPECT_EQ(data.bannerCount, 2);
}

TEST(SaveDataTest, OnlyTextThatIsNoJsonObjectThrows) {
    // An oversized number alone is no reason to throw. The 1e309 in the object fails because the
    // closing brace is absent, and the one in brackets because the top level is an array. The byte
    // 0xff is not valid UTF-8.
    for (const char* text : {"", "{not json", "[]", "42", "\"text\"", "{\"msaa\":1e309",
                             "{\"firstOpenTime\":\"\xff\"}", "[1e309]"}) {
        EXPECT_THROW(SaveData::FromJson(text), std::runtime_error) << text;
    }
}

TEST(SaveDataTest, ARecordDeeperThanTheJsonLimitIsRefusedAndOneAtTheLimitIsRead) {
    // The outer object is the first level, so depth - 1 brackets reach the wanted depth. They sit
    // under an unknown member, which shows that ignored content counts towards the limit too.
    auto nested = [](int depth) {
        return "{\"testGroupValues\":[\"A\"],\"x\":" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    std::vector<std::string> repaired;
    const SaveData atLimit = SaveData::FromJson(nested(Engine::JsonLimits::MaxDepth), &repaired);
    EXPECT_EQ(atLimit.testGroupValues, std::vector<std::string>{"A"});
    EXPECT_TRUE(repaired.empty());
    try {
        SaveData::FromJson(nested(Engine::JsonLimits::MaxDepth + 1));
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& e) {
        // The text before the brackets is 29 characters long, so they start at column 30. With a
        // depth of 257 there are 256 of them, and the last, at column 285, is the one that goes
        // too deep.
        EXPECT_NE(std::string(e.what()).find("column 285: nested deeper than 256 levels"),
                  std::string::npos)
            << e.what();
    }
}

// Each bad member takes its first-start value and is named; every other member is kept.
TEST(SaveDataTest, AMemberOfTheWrongTypeOrOutOfRangeIsRepairedAloneAndNamed) {
    // Each value here differs from that of a fresh record; otherwise a repair could not be told
    // from a member that was kept.
    const std::string good =
        "\"totalPlayTime\":77.5,\"vibrationEnabled\":false,\"soundEnabled\":false,"
        "\"testGroupAssigned\":true,\"reviewRequested\":true,\"testGroupValues\":[\"t_on\"],"
        "\"urpDpi\":180.5,\"msaa\":2,\"interstitialCount\":3,\"rewardedCount\":4,"
        "\"bannerCount\":5,\"firstOpenTime\":\"2023-01-02T03:04:05Z\"";
    struct Case {
        const char* member;
        const char* value;
    };
    // Some values fail only for their target type: 1e39 fits a double but not a float, and
    // 3000000000 is beyond a 32-bit int. One wrong element, as in [\"a\",1], discards the whole
    // list instead of just that element.
    const std::vector<Case> cases = {
        {"totalPlayTime", "\"1\""},   {"totalPlayTime", "1e309"},  {"totalPlayTime", "-1e309"},
        {"totalPlayTime", "-3"},      {"vibrationEnabled", "1"},   {"soundEnabled", "\"on\""},
        {"testGroupAssigned", "[]"},  {"reviewRequested", "0"},    {"testGroupValues", "[\"a\",1]"},
        {"testGroupValues", "\"a\""}, {"urpDpi", "\"250\""},       {"urpDpi", "1e39"},
        {"urpDpi", "1e309"},          {"msaa", "\"2\""},           {"msaa", "2.5"},
        {"msaa", "3000000000"},       {"interstitialCount", "-1"}, {"rewardedCount", "1e309"},
        {"bannerCount", "{}"},        {"firstOpenTime", "5"},
    };
    const SaveData reference = SaveData::FromJson("{" + good + "}");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value);
        // The bad member is written last, after its good twin: the last one counts.
        const std::string text = "{" + good + ",\"" + c.member + "\":" + c.value + "}";
        std::vector<std::string> repaired;
        SaveData data = SaveData::FromJson(text, &repaired);
        EXPECT_EQ(repaired, std::vector<std::string>{c.member});
        // FromJson knows no device density, so a refused urpDpi gets its 250 only here.
        data.Verify(250);

        SaveData expected = reference;
        const std::string member = c.member;
        const SaveData fresh(250);
        // At most one of these conditions holds per case, so the expected record is the good one
        // with a single member set back.
        if (member == "totalPlayTime") expected.totalPlayTime = fresh.totalPlayTime;
        if (member == "vibrationEnabled") expected.vibrationEnabled = fresh.vibrationEnabled;
        if (member == "soundEnabled") expected.soundEnabled = fresh.soundEnabled;
        if (member == "testGroupAssigned") expected.testGroupAssigned = fresh.testGroupAssigned;
        if (member == "reviewRequested") expected.reviewRequested = fresh.reviewRequested;
        if (member == "testGroupValues") expected.testGroupValues = fresh.testGroupValues;
        if (member == "urpDpi") expected.urpDpi = fresh.urpDpi;
        if (member == "msaa") expected.msaa = fresh.msaa;
        if (member == "interstitialCount") expected.interstitialCount = fresh.interstitialCount;
        if (member == "rewardedCount") expected.rewardedCount = fresh.rewardedCount;
        if (member == "bannerCount") expected.bannerCount = fresh.bannerCount;
        if (member == "firstOpenTime") expected.firstOpenTime = fresh.firstOpenTime;
        EXPECT_EQ(data.ToJson(), expected.ToJson());
    }
}

// Numbers too large for a double must not stop the parser: the members after them are still read,
// and those inside an unknown member are not named.
TEST(SaveDataTest, EveryNumberBeyondADoubleIsRepairedAndUnknownOnesAreIgnored) {
    std::vector<std::string> repaired;
    const SaveData data = SaveData::FromJson(
        "{\"extra\":[1e400,-2E+999],\"totalPlayTime\":1e309,\"reviewRequested\":true,"
        "\"urpDpi\":-1e309,\"msaa\":4}",
        &repaired);
    EXPECT_EQ(repaired, (std::vector<std::string>{"totalPlayTime", "urpDpi"}));
    EXPECT_EQ(data.totalPlayTime, 0);
    EXPECT_TRUE(data.reviewRequested);
    EXPECT_EQ(data.msaa, 4);
}

TEST(SaveDataTest, VerifyRepairsDensityAndSamplesOutOfRangeAndNamesThem) {
    struct Case {
        const char* text;
        float urpDpi;
        int msaa;
        std::vector<std::string> repaired;
    };
    // The names come from Verify's result, so FromJson has to leave values such as -5 and 3 as
    // they are. Had it turned them into zero, they would look missing and be filled without being
    // named. With two bad members, msaa is named before urpDpi.
    const std::vector<Case> cases = {
        {"{\"urpDpi\":180.5,\"msaa\":4}", 180.5f, 4, {}},
        {"{\"urpDpi\":180.5,\"msaa\":3}", 180.5f, 1, {"msaa"}},
        {"{\"urpDpi\":180.5,\"msaa\":-1}", 180.5f, 1, {"msaa"}},
        {"{\"urpDpi\":-5,\"msaa\":2}", 300, 2, {"urpDpi"}},
        {"{\"urpDpi\":-5,\"msaa\":8}", 300, 1, {"msaa", "urpDpi"}},
        {"{}", 300, 1, {}},  // an older record without them: filled silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SaveData data = SaveData::FromJson(c.text);
        EXPECT_EQ(data.Verify(300), c.repaired);
        EXPECT_EQ(data.urpDpi, c.urpDpi);
        EXPECT_EQ(data.msaa, c.msaa);
    }
}

}  // namespace
