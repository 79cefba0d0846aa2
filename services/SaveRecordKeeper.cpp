/*
 * Holds the save record in memory between the preference store and its users. Load fills it from
 * stored JSON or starts a fresh one, Require hands it out for reading and changing, and Save
 * writes it all back. Changes made through Require reach storage only with a later Save.
 */
#include "services/SaveRecordKeeper.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"

namespace Vortil::HyperCasual {

bool SaveRecordKeeper::Load(float defaultDpi, const std::string& nowUtc) {
    const std::string stored = Engine::PlayerPrefs::GetString(Key);
    Engine::Debug::Log(stored);
    std::optional<SaveData> loaded;
    std::vector<std::string> repaired;
    // An empty string skips parsing, so a first start logs no exception.
    if (!stored.empty()) {
        try {
            loaded = SaveData::FromJson(stored, &repaired);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);  // the next save replaces the stored text
        }
    }
    if (!loaded) {
        // Not saved here: a new record always reaches storage with the A/B step.
        record_.emplace(defaultDpi);
        record_->firstOpenTime = nowUtc;
        return true;
    }
    // FromJson checks types and Verify checks values, so the names of both are merged. A stored
    // msaa of 3 passes FromJson and is named here; a urpDpi of the wrong type is named by
    // FromJson, set to 0, and quietly given `defaultDpi` here.
    for (std::string& member : loaded->Verify(defaultDpi))
        if (std::find(repaired.begin(), repaired.end(), member) == repaired.end())
            repaired.push_back(std::move(member));
    // One bad member costs only itself: the others are kept.
    if (!repaired.empty())
        Engine::Debug::LogWarning(fmt::format(
            "SystemService: stored record had members of the wrong type or out of range; "
            "repaired to their initial values: {}",
            fmt::join(repaired, ", ")));
    record_ = std::move(loaded);
    return false;
}

void SaveRecordKeeper::Save() const {
    // Require throws before the store is touched if there is no record.
    Engine::PlayerPrefs::SetString(Key, Require("Save").ToJson());
    Engine::PlayerPrefs::Save();
}

// The reference points into `record_`, so don't keep it across another Load.
SaveData& SaveRecordKeeper::Require(const char* caller) {
    if (!record_)
        throw std::logic_error(fmt::format("SystemService::{}: ManualStart has not run", caller));
    return *record_;
}

const SaveData& SaveRecordKeeper::Require(const char* caller) const {
    if (!record_)
        throw std::logic_error(fmt::format("SystemService::{}: ManualStart has not run", caller));
    return *record_;
}

}  // namespace Vortil::HyperCasual
