#include "services/SaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace Vortil::HyperCasual {

namespace {

using Json = nlohmann::ordered_json;

// A float written as its shortest text ("275.00003", not the double's 275.0000305…),
// which reads back as the same float.
double ShortestAsDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);  // written as null
    return std::stod(fmt::format("{}", value));
}

// Reads one member at a time: a member that is missing or null leaves `out` alone, one of
// the wrong type or out of range sets it to `initial` and is noted as repaired.
class MemberReader {
public:
    MemberReader(const Json& object, std::vector<std::string>* repaired)
        : object_(object), repaired_(repaired) {}

    template <typename T, typename Accept>
    void Read(const char* member, T& out, const T& initial, Accept accept) {
        const auto it = object_.find(member);
        if (it == object_.end() || it->is_null()) return;
        T value{};
        if (accept(*it, value)) {
            out = std::move(value);
            return;
        }
        out = initial;
        if (repaired_ != nullptr) repaired_->emplace_back(member);
    }

private:
    const Json& object_;
    std::vector<std::string>* repaired_;
};

bool AsBool(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

// A whole number in [min, int max]; "2.0" is still 2.
auto AsInt(int min) {
    return [min](const Json& j, int& out) {
        if (!j.is_number()) return false;
        const double value = j.get<double>();  // every int is exact as a double
        if (!std::isfinite(value) || value != std::floor(value) || value < min ||
            value > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(value);
        return true;
    };
}

bool AsPlayTime(const Json& j, double& out) {
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    if (!std::isfinite(value) || value < 0) return false;
    out = value;
    return true;
}

// Any finite float; Verify judges its range.
bool AsFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool AsString(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool AsStrings(const Json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return false;
    out.reserve(j.size());
    for (const Json& item : j) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

// Finds the first number too large for a double, which the JSON reader refuses outright.
class OverflowFinder final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406) {
            overflowAt = position;
            overflowToken = token;
        }
        return false;
    }

    std::size_t overflowAt = std::string::npos;
    std::string overflowToken;
};

// The text with every number beyond a double replaced by {} (a type no member has, so
// that member is repaired like any mistyped one). A bounded number of passes: a record
// holds a dozen members.
std::string WithoutOverflowingNumbers(std::string_view text) {
    std::string patched(text);
    for (int pass = 0; pass < 64; ++pass) {
        OverflowFinder finder;
        Json::sax_parse(patched, &finder);
        if (finder.overflowAt == std::string::npos || finder.overflowToken.empty()) return patched;
        const std::size_t start =
            patched.rfind(finder.overflowToken, std::min(finder.overflowAt, patched.size()));
        if (start == std::string::npos) return patched;
        patched.replace(start, finder.overflowToken.size(), "{}");
    }
    return patched;
}

}  // namespace

SaveData::SaveData(float urpDpi) {
    this->urpDpi = urpDpi;
    Verify(urpDpi);
}

std::vector<std::string> SaveData::Verify(float urpDpi) {
    std::vector<std::string> repaired;
    if (msaa != 1 && msaa != 2 && msaa != 4) {
        if (msaa != 0) repaired.emplace_back("msaa");
        msaa = 1;
    }
    if (!std::isfinite(this->urpDpi) || this->urpDpi <= 0) {
        if (this->urpDpi != 0) repaired.emplace_back("urpDpi");
        this->urpDpi = urpDpi;
    }
    return repaired;
}

std::string SaveData::ToJson() const {
    Json json = Json::object();
    json["totalPlayTime"] = totalPlayTime;
    json["vibrationEnabled"] = vibrationEnabled;
    json["soundEnabled"] = soundEnabled;
    json["testGroupAssigned"] = testGroupAssigned;
    json["reviewRequested"] = reviewRequested;
    json["testGroupValues"] = testGroupValues;
    json["urpDpi"] = ShortestAsDouble(urpDpi);
    json["msaa"] = msaa;
    json["interstitialCount"] = interstitialCount;
    json["rewardedCount"] = rewardedCount;
    json["bannerCount"] = bannerCount;
    json["firstOpenTime"] = firstOpenTime;
    // Strings come from our own code, but an A/B value could hold any bytes: replace
    // invalid UTF-8 rather than fail the save.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SaveData SaveData::FromJson(std::string_view text, std::vector<std::string>* repaired) {
    Json json;
    try {
        Engine::CheckJsonLimits(text);  // before the passes below, and anything recursive
        json = Json::parse(WithoutOverflowingNumbers(text));
    } catch (const Engine::JsonTextError& e) {
        throw std::runtime_error(fmt::format("SaveData: not valid JSON ({})", e.what()));
    } catch (const Json::exception& e) {
        throw std::runtime_error(fmt::format("SaveData: not valid JSON ({})", e.what()));
    }
    if (!json.is_object()) throw std::runtime_error("SaveData: not a JSON object");

    // Missing members read as zero, false or empty; a repaired one takes its first-start
    // value (urpDpi 0, which Verify fills with the default density).
    SaveData data;
    data.vibrationEnabled = false;
    data.soundEnabled = false;
    data.msaa = 0;
    MemberReader reader(json, repaired);
    reader.Read("totalPlayTime", data.totalPlayTime, 0.0, AsPlayTime);
    reader.Read("vibrationEnabled", data.vibrationEnabled, true, AsBool);
    reader.Read("soundEnabled", data.soundEnabled, true, AsBool);
    reader.Read("testGroupAssigned", data.testGroupAssigned, false, AsBool);
    reader.Read("reviewRequested", data.reviewRequested, false, AsBool);
    reader.Read("testGroupValues", data.testGroupValues, {}, AsStrings);
    reader.Read("urpDpi", data.urpDpi, 0.0f, AsFloat);
    reader.Read("msaa", data.msaa, 1, AsInt(std::numeric_limits<int>::min()));
    reader.Read("interstitialCount", data.interstitialCount, 0, AsInt(0));
    reader.Read("rewardedCount", data.rewardedCount, 0, AsInt(0));
    reader.Read("bannerCount", data.bannerCount, 0, AsInt(0));
    reader.Read("firstOpenTime", data.firstOpenTime, {}, AsString);
    return data;
}

}  // namespace Vortil::HyperCasual
