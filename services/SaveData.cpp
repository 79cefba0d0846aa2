#include "services/SaveData.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Vortil::HyperCasual {

namespace {

using Json = nlohmann::ordered_json;

// A float written as its shortest text ("275.00003", not the double's 275.0000305…),
// which reads back as the same float.
double ShortestAsDouble(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);  // written as null
    return std::stod(fmt::format("{}", value));
}

[[noreturn]] void Fail(const char* member, const char* expected) {
    throw std::runtime_error(fmt::format("SaveData: member '{}' is not {}", member, expected));
}

// Each reader leaves `out` alone when the member is missing or null.
void Read(const Json& object, const char* member, bool& out) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_boolean()) Fail(member, "a boolean");
    out = it->get<bool>();
}

void Read(const Json& object, const char* member, int& out) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number()) Fail(member, "an integer");
    // Every int is exact as a double; a whole number written as "2.0" is still 2.
    const double value = it->get<double>();
    if (value != std::floor(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        Fail(member, "an integer in range");
    out = static_cast<int>(value);
}

void Read(const Json& object, const char* member, double& out) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number()) Fail(member, "a number");
    out = it->get<double>();
}

void Read(const Json& object, const char* member, float& out) {
    double value = out;
    Read(object, member, value);
    out = static_cast<float>(value);
}

void Read(const Json& object, const char* member, std::string& out) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_string()) Fail(member, "a string");
    out = it->get<std::string>();
}

void Read(const Json& object, const char* member, std::vector<std::string>& out) {
    auto it = object.find(member);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_array()) Fail(member, "a list of strings");
    std::vector<std::string> values;
    values.reserve(it->size());
    for (const Json& item : *it) {
        if (!item.is_string()) Fail(member, "a list of strings");
        values.push_back(item.get<std::string>());
    }
    out = std::move(values);
}

}  // namespace

SaveData::SaveData(float urpDpi) {
    this->urpDpi = urpDpi;
    Verify(urpDpi);
}

void SaveData::Verify(float urpDpi) {
    if (msaa == 0) msaa = 1;
    if (this->urpDpi == 0) this->urpDpi = urpDpi;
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

SaveData SaveData::FromJson(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(fmt::format("SaveData: not valid JSON ({})", e.what()));
    }
    if (!json.is_object()) throw std::runtime_error("SaveData: not a JSON object");

    // Missing members read as zero, false or empty.
    SaveData data;
    data.vibrationEnabled = false;
    data.soundEnabled = false;
    data.msaa = 0;
    Read(json, "totalPlayTime", data.totalPlayTime);
    Read(json, "vibrationEnabled", data.vibrationEnabled);
    Read(json, "soundEnabled", data.soundEnabled);
    Read(json, "testGroupAssigned", data.testGroupAssigned);
    Read(json, "reviewRequested", data.reviewRequested);
    Read(json, "testGroupValues", data.testGroupValues);
    Read(json, "urpDpi", data.urpDpi);
    Read(json, "msaa", data.msaa);
    Read(json, "interstitialCount", data.interstitialCount);
    Read(json, "rewardedCount", data.rewardedCount);
    Read(json, "bannerCount", data.bannerCount);
    Read(json, "firstOpenTime", data.firstOpenTime);
    return data;
}

}  // namespace Vortil::HyperCasual
