// The framework's one persistent record: play time, the player's switches, A/B groups,
// the chosen rendering density (dots per inch) and anti-aliasing, and ad counters.
// Stored as one JSON object, a member per field in field order, without white space.
// Known as SystemService::SaveData.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vortil::HyperCasual {

class SaveData {
public:
    // A fresh record (first start); `urpDpi` is the target density of a new record.
    explicit SaveData(float urpDpi);

    // Repairs a record read from storage: an msaa other than 1, 2 or 4 becomes 1, an
    // urpDpi that is not finite or not above 0 becomes `urpDpi`. Returns the members it
    // repaired that held a stored value (the 0 of a member missing from an older record
    // is filled without a word).
    std::vector<std::string> Verify(float urpDpi);

    // The stored form: {"totalPlayTime":0.0,"vibrationEnabled":true,...}.
    std::string ToJson() const;
    // Reads a stored record, each member on its own. Missing or null members read as
    // zero, false or empty; a member of the wrong type or out of its range (a number
    // beyond a double, a non-finite or negative play time, a negative counter, a
    // non-integer count) takes its initial value and is named in `repaired` (in field
    // order). Unknown members are ignored; Verify is not run here. Only text that is not
    // a JSON object, or goes beyond Engine::JsonLimits (size, nesting), throws, always
    // std::runtime_error.
    static SaveData FromJson(std::string_view text, std::vector<std::string>* repaired = nullptr);

    double totalPlayTime = 0;  // seconds, excluding time while an ad plays
    bool vibrationEnabled = true;
    bool soundEnabled = true;
    bool testGroupAssigned = false;
    bool reviewRequested = false;
    // Entry i: the prefix of A/B test i, "_" and its drawn value, or "" for an unfilled
    // slot. Empty until the first test is drawn.
    std::vector<std::string> testGroupValues;
    float urpDpi = 0;  // dots per inch
    int msaa = 1;      // 1, 2 or 4
    int interstitialCount = 0;
    int rewardedCount = 0;
    int bannerCount = 0;
    std::string firstOpenTime;  // UTC, ISO 8601 ("2024-05-01T12:34:56Z")

private:
    SaveData() = default;
};

}  // namespace Vortil::HyperCasual
