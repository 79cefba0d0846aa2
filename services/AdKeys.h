// The ad-mediation keys: the SDK key and the ad unit ids that the ad service and the
// mediation wrapper read. AdKeys is the base of the key providers and answers null for
// every key; a game's provider overrides the keys it has. A key that is null means "no
// such key"; an empty one means "a key without a value" — both count as absent where the
// keys are checked.
//
// Instantiate picks the provider: the first subclass registered (in registration order)
// with RegisterProvider, made with its factory. Registration is explicit, from the
// providers' own registration functions at start-up; AdKeysManual is never registered —
// whoever wants fixed keys constructs one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vortil {

class AdKeys {
public:
    using Key = std::optional<std::string>;
    using Factory = std::function<std::unique_ptr<AdKeys>()>;

    AdKeys() = default;
    virtual ~AdKeys() = default;
    AdKeys(const AdKeys&) = delete;
    AdKeys& operator=(const AdKeys&) = delete;

    virtual Key MaxSdkKey() const { return std::nullopt; }
    virtual Key MaxInterstitialAdUnitId() const { return std::nullopt; }
    virtual Key MaxRewardedAdUnitId() const { return std::nullopt; }
    virtual Key MaxBannerAdUnitId() const { return std::nullopt; }
    virtual Key TenjinApiKey() const { return std::nullopt; }
    virtual Key AdjustAppToken() const { return std::nullopt; }

    // The provider to use: the first registered subclass, or — with an error in the log —
    // a plain AdKeys whose keys are all null.
    static std::unique_ptr<AdKeys> Instantiate();

    // Adds a provider type under `typeName`. Registering a name again replaces its
    // factory and keeps its place, so registration functions may run more than once.
    // An empty name or factory is a programming error (std::invalid_argument).
    static void RegisterProvider(const std::string& typeName, Factory factory);
    // Forgets every provider (tests).
    static void ClearProviders();

    static bool IsNullOrEmpty(const Key& key) { return !key || key->empty(); }
};

}  // namespace Vortil
