// The analytics side of FirebaseWrapper: parameters, events, user properties, the state
// flags and the event queue. The configuration side is in FirebaseWrapperConfig.cpp.
#include "analytics/FirebaseWrapper.h"

#include <stdexcept>

#include <fmt/format.h>

#include "analytics/Utf8Text.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Time.h"

namespace Vortil {

using Clients::IAnalyticsClient;

// ---- Param ----

void FirebaseWrapper::Param::SetString(std::string_view value) {
    stringValue = Utf8Text::CutToUtf16Units(value, MaxStringUnits);
}

// The delegated constructor fixes the kind and leaves the name empty; the text is then stored
// through SetString so that the length limit applies here too.
FirebaseWrapper::Param::Param(Type t, std::string_view value)
    : Param(t, std::nullopt, ValueType::String) {
    SetString(value);
}

FirebaseWrapper::Param::Param(Type t, const char* value)
    : Param(t, value ? std::string_view(value) : std::string_view()) {}

FirebaseWrapper::Param::Param(std::string name, std::string_view value)
    : Param(Type::Custom, std::move(name), ValueType::String) {
    SetString(value);
}

FirebaseWrapper::Param::Param(std::string name, const char* value)
    : Param(std::move(name), value ? std::string_view(value) : std::string_view()) {}

// Picks the name first and the value second, and gives nothing as soon as either cannot be
// determined. Param(Type::Custom, 5) has no customName and so gives none, while Param("arg", 5)
// gives a parameter "arg" with the integer 5.
std::optional<IAnalyticsClient::Parameter> FirebaseWrapper::Param::CreateFirebaseParameter() const {
    std::string name;
    switch (type) {
        case Type::Custom:
            if (!customName) return std::nullopt;
            name = *customName;
            break;
        case Type::Index:
            name = IAnalyticsClient::ParameterIndex;
            break;
        case Type::LevelName:
            name = IAnalyticsClient::ParameterLevelName;
            break;
        default:
            return std::nullopt;
    }
    switch (valueType) {
        case ValueType::String:
            return IAnalyticsClient::Parameter{std::move(name), stringValue.value_or("")};
        case ValueType::Float:
            return IAnalyticsClient::Parameter{std::move(name), floatValue};
        case ValueType::Int:
            return IAnalyticsClient::Parameter{std::move(name), intValue};
        default:
            return std::nullopt;
    }
}

// ---- Event ----

FirebaseWrapper::Event::Event(EventType t, std::vector<Param> params)
    : type(t), parameters(std::move(params)) {}

FirebaseWrapper::Event::Event(std::string name, std::vector<Param> params)
    : type(EventType::Custom), customName(std::move(name)), parameters(std::move(params)) {}

// Resolves the name before looking at the parameters, so a Custom event without a name returns
// without calling the client. TrySendFirebase has already taken such an event off the queue, so it
// is dropped, not retried.
void FirebaseWrapper::Event::Send(IAnalyticsClient& client) const {
    std::string_view name;
    switch (type) {
        case EventType::AppOpen:
            name = IAnalyticsClient::EventAppOpen;
            break;
        case EventType::LevelStart:
            name = IAnalyticsClient::EventLevelStart;
            break;
        case EventType::LevelEnd:
            name = IAnalyticsClient::EventLevelEnd;
            break;
        case EventType::Custom:
            if (!customName) return;
            name = *customName;
            break;
        default:
            return;
    }
    if (parameters.empty()) {
        client.LogEvent(name);
        return;
    }
    // The client takes whole parameter objects only; a parameter without a name or value
    // kind has none to give and is left out.
    std::vector<IAnalyticsClient::Parameter> made;
    made.reserve(parameters.size());
    for (const Param& p : parameters) {
        if (auto parameter = p.CreateFirebaseParameter()) made.push_back(std::move(*parameter));
    }
    // The event still goes out when some parameters were left out, even if that leaves the list
    // empty.
    client.LogEvent(name, made);
}

// ---- UserProperty ----

void FirebaseWrapper::UserProperty::Send(IAnalyticsClient& client) {
    // Every flush calls this, so the flag is what keeps the set from going out again with each
    // event.
    if (sent) return;
    std::string text = "[FirebaseManager.UserProperty.Send]\n";
    for (const auto& [key, value] : pairs) {
        client.SetUserProperty(key, value);
        text += fmt::format("\t{} = {}\n", key, value);
    }
    // Set only after the loop, so a throw on the second of three pairs leaves it false and the
    // next flush starts again from the first pair. It is set before the logging, which therefore
    // cannot cause a resend.
    sent = true;
    Engine::Debug::Log(text);
}

// ---- FirebaseWrapper: construction and the analytics side ----

FirebaseWrapper::FirebaseWrapper(FileWriter& writer, IAnalyticsClient& client,
                                 std::string cachePath)
    : remoteConfigCachePath(cachePath.empty() ? MakeDefaultCachePath() : std::move(cachePath)),
      fileWriter(writer),
      analyticsClient(client) {
    Engine::Debug::Log(
        fmt::format("FirebaseManager() time={}", Engine::Time::realtimeSinceStartup()));
    // The cache is read during construction, so the getters can answer from it before Initialize
    // is called. Without a usable cache both flags keep their initial values.
    if (LoadCachedRemoteConfig()) {
        remoteConfigReady = true;
        remoteConfigInitializing = false;
    }
}

// The product is formed in single precision before rounding: 0.0625 seconds gives 62.5, which
// rounds to the even 62.
std::int64_t FirebaseWrapper::AppOpenMilliseconds(float secondsSinceStart) {
    const float milliseconds = secondsSinceStart * 1000.0f;
    return static_cast<std::int64_t>(Engine::Mathf::RoundToInt(milliseconds));
}

void FirebaseWrapper::Initialize(bool forced, bool isInChina) {
    if (initializeCalled) throw std::logic_error("FirebaseWrapper::Initialize called twice");
    // Set before any other work, so a second call throws even if the first one ended with
    // analytics off.
    initializeCalled = true;
    fetchForced = forced;

    if (isInChina) {
        Engine::Debug::Log("FirebaseManager() IsInChina() == true. skip all.");
        SwitchAnalyticsOff();
    } else {
        try {
            // The callback holds a raw pointer to the wrapper, so it also carries a weak pointer
            // to lifetime and tests that before touching any member.
            analyticsClient.CheckDependenciesAsync(
                [this,
                 alive = std::weak_ptr<const void>(lifetime)](Clients::DependencyStatus status) {
                    if (!alive.expired()) OnDependencyCheckCompleted(status);
                });
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
            SwitchAnalyticsOff();
        }
    }
    // Added after the branch above on purpose of order: with analytics switched off AddEvent drops
    // it, and while the check is still running it waits in the queue.
    AddEvent(EventType::AppOpen,
             {Param("arg", AppOpenMilliseconds(Engine::Time::realtimeSinceStartup()))});
}

// Leaves analyticsReady alone; with both analytics flags false, AddEvent drops what it is given.
// The configuration counts as ready even if no cache was loaded, and the getters then find no keys
// and fall back to their defaults.
void FirebaseWrapper::SwitchAnalyticsOff() {
    analyticsInitializing = false;
    remoteConfigInitializing = false;
    remoteConfigReady = true;
}

void FirebaseWrapper::OnDependencyCheckCompleted(Clients::DependencyStatus status) {
    try {
        Engine::Debug::Log(
            fmt::format("FirebaseApp.CheckAndFixDependenciesAsync End: time={} Status={}",
                        Engine::Time::realtimeSinceStartup(), Clients::ToString(status)));
        analyticsInitializing = false;
        if (status != Clients::DependencyStatus::Available) {
            Engine::Debug::LogError(
                fmt::format("Firebase Dependencies error: {}", Clients::ToString(status)));
            return;
        }
        // Must precede the flush, which returns at once while this flag is false. If the client
        // throws during the flush, the flag stays true, so a later AddEvent or SetUserProperty
        // tries the remaining events again.
        analyticsReady = true;
        TrySendFirebase();
        remoteConfigInitializing = false;
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
        analyticsInitializing = false;
        remoteConfigInitializing = false;
    }
}

void FirebaseWrapper::AddEvent(EventType eventType, std::vector<Param> parameters) {
    if (!analyticsInitializing && !analyticsReady) return;  // Off: dropped without a word
    // Even when sending is possible the event goes through the queue, so it cannot overtake events
    // left there by an earlier flush that threw.
    eventQueue.emplace_back(eventType, std::move(parameters));
    TrySendFirebase();
}

void FirebaseWrapper::AddEvent(std::string customEventName, std::vector<Param> parameters) {
    if (!analyticsInitializing && !analyticsReady) return;
    eventQueue.emplace_back(std::move(customEventName), std::move(parameters));
    TrySendFirebase();
}

void FirebaseWrapper::AddErrorEvent(std::string_view message) {
    AddEvent("vt_error", {Param("arg", message)});
}

void FirebaseWrapper::SetUserProperty(UserProperty::Pairs properties) {
    // The new set starts as unsent, so it goes out even if the previous one was already sent. An
    // empty list also counts as a given set and lets the queued events go.
    userProperty.emplace(std::move(properties));
    TrySendFirebase();
}

void FirebaseWrapper::StartAnalytics() {
    analyticsReady = true;
    TrySendFirebase();
}

void FirebaseWrapper::TrySendFirebase() {
    if (!analyticsReady) return;
    if (!userProperty) return;  // nothing goes out before a user-property set is given
    // Properties go before the events. If this throws, the loop below is not reached and no event
    // is lost.
    userProperty->Send(analyticsClient);
    // An event is taken off the queue before it is sent: one the client throws on is
    // lost, the exception leaves the flush and the rest stay queued.
    while (!eventQueue.empty()) {
        // Moved into a local because pop_front destroys the queue's element before Send uses the
        // event.
        const Event event = std::move(eventQueue.front());
        eventQueue.pop_front();
        event.Send(analyticsClient);
    }
}

}  // namespace Vortil
