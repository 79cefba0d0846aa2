// The framework's one gateway to the analytics service, and the holder of the remote
// configuration and its cache file.
//
// Events wait in a first-in first-out queue until the analytics client has passed its
// dependency check and a user-property set has been given; then the set is sent once and
// the events in the order they were added. The analytics side, read from the flags:
//
//   state     AnalyticsInitializing  AnalyticsReady  AddEvent             flush
//   Waiting   true                   false           queues               sends nothing
//   Ready     false                  true            queues, then sends   properties (once per
//   set), then events Off       false                  false           drops                sends
//   nothing
//
// Construction gives Waiting. Initialize in China, or a check that cannot start, gives
// Off; a completed check gives Ready on success and Off otherwise (what was queued stays
// unsent). Exceptions the client throws while sending are not caught here: they leave
// AddEvent / SetUserProperty, and the state they leave is documented at the flush.
//
// The configuration map is read from the cache file at construction (a JSON object
// {"overrideEnabled": false, "items": [{"key": ..., "stringValue": ...}, ...]}) and
// answers the typed getters. Main thread only.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/FileWriter.h"
#include "clients/IAnalyticsClient.h"

namespace Vortil {

class FirebaseWrapper {
public:
    enum class EventType : std::int32_t { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };

    // One event parameter, a value type. String values are cut to MaxStringUnits UTF-16
    // code units (never inside a character) and kept as valid UTF-8.
    class Param {
    public:
        enum class Type : std::int32_t { LevelName = 0, Index = 1, Custom = 2 };
        enum class ValueType : std::int32_t { Int = 0, Float = 1, String = 2 };
        static constexpr std::size_t MaxStringUnits = 99;

        template <typename T>
        requires std::signed_integral<T> ||(std::unsigned_integral<T> && sizeof(T) < 8 &&
                                            !std::same_as<T, bool>)Param(Type type, T value)
            : Param(type, std::nullopt, ValueType::Int) {
            intValue = static_cast<std::int64_t>(value);
        }
        template <std::floating_point T>
        Param(Type type, T value) : Param(type, std::nullopt, ValueType::Float) {
            floatValue = static_cast<double>(value);
        }
        Param(Type type, std::string_view value);
        Param(Type type, const char* value);  // null counts as the empty text

        template <typename T>
        requires std::signed_integral<T> ||
            (std::unsigned_integral<T> && sizeof(T) < 8 &&
             !std::same_as<T, bool>)Param(std::string customName, T value)
            : Param(Type::Custom, std::move(customName), ValueType::Int) {
            intValue = static_cast<std::int64_t>(value);
        }
        template <std::floating_point T>
        Param(std::string customName, T value)
            : Param(Type::Custom, std::move(customName), ValueType::Float) {
            floatValue = static_cast<double>(value);
        }
        Param(std::string customName, std::string_view value);
        Param(std::string customName, const char* value);

        // The client's parameter: named by customName (Custom) or the service's standard
        // name (LevelName, Index). None for an unnamed custom parameter.
        std::optional<Clients::IAnalyticsClient::Parameter> CreateFirebaseParameter() const;

        Type type;
        ValueType valueType;
        std::optional<std::string> customName;   // set for Custom
        std::optional<std::string> stringValue;  // set for String
        std::int64_t intValue = 0;
        double floatValue = 0;

    private:
        Param(Type t, std::optional<std::string> name, ValueType v)
            : type(t), valueType(v), customName(std::move(name)) {}
        void SetString(std::string_view value);
    };

    // One event: a standard kind, or a custom name, with its parameters.
    class Event {
    public:
        Event(EventType type, std::vector<Param> parameters);  // customName stays empty
        Event(std::string customName, std::vector<Param> parameters);

        // Logs the event through the client under its name; an event without a name (a
        // Custom type given without one) is not sent. May throw what the client throws.
        void Send(Clients::IAnalyticsClient& client) const;

        EventType type;
        std::optional<std::string> customName;
        std::vector<Param> parameters;
    };

    // A set of user properties, sent once.
    class UserProperty {
    public:
        using Pairs = std::vector<std::pair<std::string, std::string>>;

        explicit UserProperty(Pairs keyValuePairs) : pairs(std::move(keyValuePairs)) {}

        bool Sent() const { return sent; }
        // Sets every property through the client, in order, then logs the set. If the
        // client throws, the exception leaves here and Sent stays false, so the whole set
        // goes again at the next flush.
        void Send(Clients::IAnalyticsClient& client);

        Pairs pairs;

    private:
        bool sent = false;
    };

    // One configuration entry: its key and its value as text, whatever its type.
    class ConfigDataItem {
    public:
        std::string key;
        std::string stringValue;
    };

    // The cache file's content.
    class ConfigData {
    public:
        bool overrideEnabled = false;  // written, ignored when read
        std::vector<ConfigDataItem> items;
    };

    static constexpr const char* CacheFileName = "vortil_firebase_manager_cache.json";
    static constexpr std::size_t DumpValueUnits = 32;

    // Reads the cache at `remoteConfigCachePath` (the data folder's cache file when
    // empty). Both the writer and the client must outlive the wrapper.
    FirebaseWrapper(FileWriter& fileWriter, Clients::IAnalyticsClient& analyticsClient,
                    std::string remoteConfigCachePath = {});
    FirebaseWrapper(const FirebaseWrapper&) = delete;
    FirebaseWrapper& operator=(const FirebaseWrapper&) = delete;

    bool AnalyticsInitializing() const { return analyticsInitializing; }
    bool RemoteConfigInitializing() const { return remoteConfigInitializing; }
    bool AnalyticsReady() const { return analyticsReady; }
    bool RemoteConfigReady() const { return remoteConfigReady; }
    // Kept for callers that want to hear of a fetch; this build reads the cache only.
    void SetOnRemoteConfigFetched(std::function<void()> callback) {
        onRemoteConfigFetched = std::move(callback);
    }

    // Starts the analytics side once: skips it in China, else starts the client's check;
    // then adds the app-open event. Throws std::logic_error when called twice.
    void Initialize(bool fetchForced, bool isInChina);

    void AddEvent(EventType eventType, std::vector<Param> parameters = {});
    void AddEvent(std::string customEventName, std::vector<Param> parameters = {});
    // The custom event "vt_error" with the message as its "arg" parameter.
    void AddErrorEvent(std::string_view message);
    // Replaces the user-property set (sent or not) by a new one, then flushes.
    void SetUserProperty(UserProperty::Pairs properties);

    // Events waiting to be sent.
    std::size_t QueuedEventCount() const { return eventQueue.size(); }

    // The app-open event's "arg": milliseconds in single precision, halves to even.
    static std::int64_t AppOpenMilliseconds(float secondsSinceStart);

    // Typed getters over the configuration map. The out forms return whether the key is
    // present (for bool: also whether the text was "true" or "false", case-insensitive).
    // Numbers are a plain run of ASCII digits; any other text of a present key reads as 0.
    bool GetConfig(const std::string& key, bool& value) const;
    bool GetConfigBool(const std::string& key, bool defaultValue = false) const;
    bool GetConfig(const std::string& key, int& value) const;
    int GetConfigInt(const std::string& key, int defaultValue = 0) const;
    bool GetConfig(const std::string& key, float& value) const;
    float GetConfigFloat(const std::string& key, float defaultValue = 0) const;
    bool GetConfig(const std::string& key, std::optional<std::string>& value) const;
    std::optional<std::string> GetConfigString(
        const std::string& key, std::optional<std::string> defaultValue = std::nullopt) const;

    const std::string& RemoteConfigCachePath() const { return remoteConfigCachePath; }
    // Writes the map to the cache file through the file writer; returns at once. A
    // failed write is logged by its callback.
    void SaveCache();
    // Deletes the cache file (a missing file is no error; a failure is logged). The map
    // in memory does not change.
    void DeleteCache();
    static void DeleteCacheDefaultPath();
    // Reads the text of a cache file; `path` names it in errors. A cache that is not JSON,
    // goes deeper or is larger than Engine::JsonLimits, or is not an object throws
    // std::runtime_error naming the path (and the line and column where the text is at
    // fault). Anything else loads as far as it can: a missing or null "items" is an empty
    // list, an item without a text key is skipped, a key seen twice keeps its first value.
    static ConfigData ReadConfigCache(std::string_view text, const std::string& path);

private:
    static std::string MakeDefaultCachePath();
    static std::optional<ConfigData> LoadCachedRemoteConfig(const std::string& path);
    bool LoadCachedRemoteConfig();
    void ApplyCachedRemoteConfigData(const ConfigData& data);
    static void DumpRemoteConfig(const std::vector<ConfigDataItem>& items);
    static void DumpRemoteConfig(std::string& sb, const ConfigDataItem& item);
    static void DeleteFile(const std::string& path);
    const ConfigDataItem* FindConfig(const std::string& key) const;

    void StartAnalytics();
    void TrySendFirebase();
    void OnDependencyCheckCompleted(Clients::DependencyStatus status);
    void SwitchAnalyticsOff();

    bool analyticsInitializing = true;
    bool remoteConfigInitializing = true;
    bool analyticsReady = false;
    bool remoteConfigReady = false;
    std::function<void()> onRemoteConfigFetched;
    std::string remoteConfigCachePath;
    std::deque<Event> eventQueue;
    std::optional<UserProperty> userProperty;
    std::vector<ConfigDataItem> config;                           // in the order keys were entered
    std::map<std::string, std::size_t, std::less<>> configIndex;  // key -> position in config
    bool fetchForced = false;
    bool initializeCalled = false;
    FileWriter& fileWriter;
    Clients::IAnalyticsClient& analyticsClient;
    // Expires with the wrapper, so a check that completes after it is gone does nothing.
    std::shared_ptr<const void> lifetime = std::make_shared<char>();
};

}  // namespace Vortil
