/*
 * Moves the given keys into the fields the overrides return; the trailing underscores tell
 * parameters and fields apart, so each move reads the argument.
 */
#include "services/AdKeysManual.h"

#include <utility>

namespace Vortil {

AdKeysManual::AdKeysManual(Key maxSdkKey_, Key maxInterstitialAdUnitId_, Key maxRewardedAdUnitId_,
                           Key maxBannerAdUnitId_, Key tenjinApiKey_)
    : maxSdkKey(std::move(maxSdkKey_)),
      maxInterstitialAdUnitId(std::move(maxInterstitialAdUnitId_)),
      maxRewardedAdUnitId(std::move(maxRewardedAdUnitId_)),
      maxBannerAdUnitId(std::move(maxBannerAdUnitId_)),
      tenjinApiKey(std::move(tenjinApiKey_)) {}

}  // namespace Vortil
