/*
 * Checks the pacing rules kept in the player's save record: when a review request is due, and how
 * finished ads are counted.
 */
#include <gtest/gtest.h>

#include "services/AdPacing.h"

namespace {

using Vortil::HyperCasual::AdPacing;
using Vortil::HyperCasual::SaveData;

// The review takes one opportunity once the play time has reached the threshold, and
// only until it has been asked for.
TEST(AdPacingTest, TheReviewIsDueOnceThePlayTimeReachesTheThresholdUntilItIsAsked) {
    struct Case {
        double playTime;
        bool asked;
        bool due;
    };
    // The threshold itself counts as reached: 2399.9 is not due and 2400 is.
    const Case cases[] = {{0, false, false},    {2399.9, false, false}, {2400, false, true},
                          {99999, false, true}, {2400, true, false},    {99999, true, false}};
    for (const Case& c : cases) {
        SaveData record(250);
        record.totalPlayTime = c.playTime;
        record.reviewRequested = c.asked;
        EXPECT_EQ(AdPacing::ReviewDue(record, 2400), c.due) << c.playTime << " " << c.asked;
    }
    // By the table above this record is due, so the false below comes from ReviewRequested alone.
    SaveData record(250);
    record.totalPlayTime = 2400;
    AdPacing::ReviewRequested(record);
    EXPECT_FALSE(AdPacing::ReviewDue(record, 2400));
    // Unequal numbers of calls, one and two, would expose swapped counters.
    AdPacing::InterstitialFinished(record);
    AdPacing::RewardedFinished(record);
    AdPacing::RewardedFinished(record);
    EXPECT_EQ(record.interstitialCount, 1);
    EXPECT_EQ(record.rewardedCount, 2);
}

}  // namespace
