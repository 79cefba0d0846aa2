// The game's key provider. The SDK key is a deployment setting, never part of the code
// or the repository: it is read when the provider is made, from the environment
// variable INKBLADE_MAX_SDK_KEY, else from the member "maxSdkKey" of the file
// "ad_settings.json" in the persistent data folder. A key must be 86 characters of
// letters, digits, '_' and '-'; a missing setting reads as empty, and a malformed one is
// reported (without its value) and reads as empty too. The unit ids and the app token
// are empty; TenjinApiKey is not overridden (null).
#pragma once

#include <string>

#include "services/AdKeys.h"

namespace Vortil {

class AdKeysXXX : public AdKeys {
public:
    static constexpr const char* EnvironmentVariable = "INKBLADE_MAX_SDK_KEY";
    static constexpr const char* SettingsFileName = "ad_settings.json";
    static constexpr std::size_t SdkKeyLength = 86;

    AdKeysXXX();

    Key MaxSdkKey() const override { return maxSdkKey; }
    Key MaxInterstitialAdUnitId() const override { return std::string(); }
    Key MaxRewardedAdUnitId() const override { return std::string(); }
    Key MaxBannerAdUnitId() const override { return std::string(); }
    Key AdjustAppToken() const override { return std::string(); }

    // Adds this provider to AdKeys' registry; called from RegisterServicesUiTypes.
    static void Register();

    // Whether `key` has the SDK key's form.
    static bool IsWellFormedSdkKey(const std::string& key);
    // The configured key (see the top); empty when none or malformed.
    static std::string ReadSdkKeySetting();

private:
    std::string maxSdkKey;
};

}  // namespace Vortil
