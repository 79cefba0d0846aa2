/*
 * Answers platform calls from memory and logs each one as text, so that a test can check what was
 * asked. GetStatic hands out an activity, whose calls lead on to the application context and the
 * vibrator; FakeObject::Call logs a call, then passes it to the subclass's Answer. The double and
 * its objects share one State, so a vibrator setting changed later also reaches objects already
 * handed out, and those objects may outlive the double. Names or argument kinds that are not known
 * here throw PlatformBridgeError, but only after they have been logged.
 */
#include "engine/core/PlatformBridgeDouble.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

namespace Engine {

struct PlatformBridgeDouble::State {
    bool hasVibrator = true;
    bool vibratorFails = false;
    std::vector<std::string> calls;
};

namespace {

constexpr const char* ContextClass = "android.content.Context";
constexpr const char* VibratorServiceName = "vibrator";

// Int and long print alike, so the log cannot tell them apart: 20 of either kind gives "20".
// Strings are put in quotes but not escaped, and a null object reads the same as no value.
std::string ArgText(const PlatformValue& value) {
    struct {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const std::vector<std::int64_t>& v) const {
            return fmt::format("[{}]", fmt::join(v, ", "));
        }
        std::string operator()(const std::shared_ptr<PlatformObject>& o) const {
            return o ? o->ClassName() : "null";
        }
    } visitor;
    return std::visit(visitor, value);
}

// The shared base of the double's objects: records each call, then answers it.
class FakeObject : public PlatformObject {
public:
    FakeObject(std::shared_ptr<PlatformBridgeDouble::State> state, std::string className)
        : state_(std::move(state)), className_(std::move(className)) {}
    std::string ClassName() const override { return className_; }

    PlatformValue Call(std::string_view method, std::span<const PlatformValue> args) override {
        std::vector<std::string> texts;
        for (const auto& a : args) texts.push_back(ArgText(a));
        // Logged before Answer runs, so calls that end in an exception appear in the log too.
        state_->calls.push_back(
            fmt::format("{}.{}({})", className_, method, fmt::join(texts, ", ")));
        return Answer(method, args);
    }

protected:
    virtual PlatformValue Answer(std::string_view method, std::span<const PlatformValue> args) = 0;
    // Being noreturn, it lets an Answer override end with this call instead of a return value.
    [[noreturn]] void NoSuchMethod(std::string_view method) const {
        throw PlatformBridgeError(fmt::format("no method {} on {}", method, className_));
    }
    std::shared_ptr<PlatformBridgeDouble::State> state_;

private:
    std::string className_;
};

class FakeVibrator final : public FakeObject {
public:
    explicit FakeVibrator(std::shared_ptr<PlatformBridgeDouble::State> state)
        : FakeObject(std::move(state), "android.os.Vibrator") {}

protected:
    PlatformValue Answer(std::string_view method, std::span<const PlatformValue> args) override {
        // Answered from its own setting, even while vibratorFails makes the other calls throw.
        if (method == "hasVibrator" && args.empty()) return state_->hasVibrator;
        // Kinds must match exactly, with no widening: vibrate with a 64-bit 20 is accepted, while
        // a 32-bit 20 falls through to NoSuchMethod although both are logged as "vibrate(20)". The
        // pattern form needs a long array and then a 32-bit int.
        const bool oneLong = args.size() == 1 && std::holds_alternative<std::int64_t>(args[0]);
        const bool pattern = args.size() == 2 &&
                             std::holds_alternative<std::vector<std::int64_t>>(args[0]) &&
                             std::holds_alternative<std::int32_t>(args[1]);
        if ((method == "vibrate" && (oneLong || pattern)) || (method == "cancel" && args.empty())) {
            if (state_->vibratorFails) throw PlatformBridgeError("vibrator refused the call");
            return std::monostate{};
        }
        NoSuchMethod(method);
    }
};

// The activity and the application context both hand out the vibrator service.
class FakeContext final : public FakeObject {
public:
    FakeContext(std::shared_ptr<PlatformBridgeDouble::State> state, std::string className,
                std::shared_ptr<PlatformObject> vibrator)
        : FakeObject(std::move(state), std::move(className)), vibrator_(std::move(vibrator)) {}
    void SetApplicationContext(std::shared_ptr<PlatformObject> context) {
        applicationContext_ = std::move(context);
    }

protected:
    PlatformValue Answer(std::string_view method, std::span<const PlatformValue> args) override {
        if (method == "getSystemService" && args.size() == 1 &&
            std::holds_alternative<std::string>(args[0])) {
            if (std::get<std::string>(args[0]) == VibratorServiceName) return vibrator_;
            // An unknown service name is a valid question with a null answer, not an error.
            return std::monostate{};
        }
        if (method == "getApplicationContext" && args.empty()) {
            if (applicationContext_) return applicationContext_;
            return std::monostate{};
        }
        NoSuchMethod(method);
    }

private:
    std::shared_ptr<PlatformObject> vibrator_;
    // References run only from the activity to the context and from both to the vibrator, so no
    // shared_ptr cycle keeps them alive.
    std::shared_ptr<PlatformObject> applicationContext_;  // null for the context itself
};

}  // namespace

namespace {
// A fresh activity holding its application context; both hand out one vibrator.
std::shared_ptr<PlatformObject> MakeActivity(
    const std::shared_ptr<PlatformBridgeDouble::State>& state) {
    auto vibrator = std::make_shared<FakeVibrator>(state);
    auto context = std::make_shared<FakeContext>(state, "android.app.Application", vibrator);
    auto activity = std::make_shared<FakeContext>(state, "android.app.Activity", vibrator);
    activity->SetApplicationContext(context);
    return activity;
}
}  // namespace

PlatformBridgeDouble::PlatformBridgeDouble() : state_(std::make_shared<State>()) {}

PlatformBridgeDouble::~PlatformBridgeDouble() = default;

void PlatformBridgeDouble::SetHasVibrator(bool has) {
    state_->hasVibrator = has;
}

void PlatformBridgeDouble::SetVibratorFails(bool fails) {
    state_->vibratorFails = fails;
}

PlatformValue PlatformBridgeDouble::GetStatic(std::string_view className, std::string_view field) {
    // Logged first, so reads of unknown fields are recorded as well.
    state_->calls.push_back(fmt::format("getStatic {}.{}", className, field));
    if (className == PlayerClass && field == CurrentActivityField) {
        if (noActivity_) return std::monostate{};
        // Made on each read and kept alive by whoever holds it, as a phone's objects are.
        return MakeActivity(state_);
    }
    // Gives the same text that getSystemService compares with, so a caller may read the constant
    // or pass the name itself.
    if (className == ContextClass && field == "VIBRATOR_SERVICE")
        return std::string(VibratorServiceName);
    throw PlatformBridgeError(fmt::format("no static field {}.{}", className, field));
}

// Refers to the live log: later calls add to it and ClearCalls empties it, so copy it to keep a
// snapshot.
const std::vector<std::string>& PlatformBridgeDouble::Calls() const {
    return state_->calls;
}

std::vector<std::string> PlatformBridgeDouble::VibratorCalls() const {
    // Must match the class name given by FakeVibrator, plus the dot.
    // "android.os.Vibrator.vibrate(20)" comes out as "vibrate(20)"; "getStatic" entries and
    // context calls are left out.
    static constexpr std::string_view prefix = "android.os.Vibrator.";
    std::vector<std::string> out;
    for (const auto& c : state_->calls)
        if (c.starts_with(prefix)) out.push_back(c.substr(prefix.size()));
    return out;
}

// Empties the log only; the vibrator and activity settings stay as they were.
void PlatformBridgeDouble::ClearCalls() {
    state_->calls.clear();
}

}  // namespace Engine
