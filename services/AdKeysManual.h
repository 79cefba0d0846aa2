// A key provider with keys fixed by its constructor, for tools and tests that want
// given keys instead of the registered provider. AdjustAppToken stays null.
#pragma once

#include "services/AdKeys.h"

namespace Vortil {

class AdKeysManual : public AdKeys {
public:
    AdKeysManual(Key maxSdkKey, Key maxInterstitialAdUnitId, Key maxRewardedAdUnitId,
                 Key maxBannerAdUnitId, Key tenjinApiKey);

    Key MaxSdkKey() const override { return maxSdkKey; }
    Key MaxInterstitialAdUnitId() const override { return maxInterstitialAdUnitId; }
    Key MaxRewardedAdUnitId() const override { return maxRewardedAdUnitId; }
    Key MaxBannerAdUnitId() const override { return maxBannerAdUnitId; }
    Key TenjinApiKey() const override { return tenjinApiKey; }

private:
    Key maxSdkKey;
    Key maxInterstitialAdUnitId;
    Key maxRewardedAdUnitId;
    Key maxBannerAdUnitId;
    Key tenjinApiKey;
};

}  // namespace Vortil
