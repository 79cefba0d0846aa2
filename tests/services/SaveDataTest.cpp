#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "services/SaveData.h"

namespace {

using Vortil::HyperCasual::SaveData;

TEST(SaveDataTest, AFreshRecordIsWrittenWithEveryMemberInFieldOrderWithoutWhiteSpace) {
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
    EXPECT_EQ(back.ToJson(), data.ToJson());
}

TEST(SaveDataTest, FloatsAreWrittenInTheirShortestForm) {
    SaveData data(186.66667f);  // 186.666672 as a double
    EXPECT_NE(data.ToJson().find("\"urpDpi\":186.66667,"), std::string::npos) << data.ToJson();
}

TEST(SaveDataTest, MissingMembersReadAsZeroFalseOrEmptyAndVerifyRepairsDensityAndSamples) {
    SaveData data = SaveData::FromJson("{\"totalPlayTime\":12.5,\"reviewRequested\":true}");
    EXPECT_EQ(data.totalPlayTime, 12.5);
    EXPECT_TRUE(data.reviewRequested);
    EXPECT_FALSE(data.vibrationEnabled);
    EXPECT_FALSE(data.soundEnabled);
    EXPECT_TRUE(data.testGroupValues.empty());
    EXPECT_EQ(data.msaa, 0);
    EXPECT_EQ(data.urpDpi, 0);
    EXPECT_EQ(data.firstOpenTime, "");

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
    const SaveData data = SaveData::FromJson(
        "{\"testGroupValues\":null,\"msaa\":null,\"extra\":[1,2],\"bannerCount\":2.0}");
    EXPECT_TRUE(data.testGroupValues.empty());
    EXPECT_EQ(data.msaa, 0);
    EXPECT_EQ(data.bannerCount, 2);
}

TEST(SaveDataTest, TextThatIsNoRecordThrows) {
    for (const char* text : {"", "{not json", "[]", "42", "\"text\"", "{\"msaa\":\"four\"}",
                             "{\"msaa\":2.5}", "{\"msaa\":3000000000}", "{\"vibrationEnabled\":1}",
                             "{\"totalPlayTime\":\"1\"}", "{\"testGroupValues\":[\"a\",1]}",
                             "{\"testGroupValues\":\"a\"}", "{\"firstOpenTime\":5}"}) {
        EXPECT_THROW(SaveData::FromJson(text), std::runtime_error) << text;
    }
}

}  // namespace
