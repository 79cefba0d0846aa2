// The system service's part that paces the store review against interstitial ads: the
// first interstitial opportunity once the play time has reached the review threshold
// goes to the review, once per installation; every other one shows an ad. It also
// counts the ads finished in the record. Main thread only.
#pragma once

#include "services/SaveData.h"

namespace Vortil::HyperCasual {

class AdPacing {
public:
    // Whether this opportunity goes to the store review.
    static bool ReviewDue(const SaveData& record, int reviewRequestTimeInSeconds) {
        return !record.reviewRequested && record.totalPlayTime >= reviewRequestTimeInSeconds;
    }
    static void ReviewRequested(SaveData& record) { record.reviewRequested = true; }
    static void InterstitialFinished(SaveData& record) { ++record.interstitialCount; }
    static void RewardedFinished(SaveData& record) { ++record.rewardedCount; }
};

}  // namespace Vortil::HyperCasual
