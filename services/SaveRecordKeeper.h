// The system service's part that owns the save record: reads it from the preference
// store at start-up (each member on its own, repairs named in one warning), makes a
// fresh one on a first start, grows the play time and writes the record back as a whole.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "services/SaveData.h"

namespace Vortil::HyperCasual {

class SaveRecordKeeper {
public:
    // The preference-store key of the record.
    static constexpr const char* Key = "Vortil.HyperCasual.SystemService.SaveData";

    // Reads the stored text (logged as it is) into the record; text that is no record is
    // logged as an exception and replaced by a fresh record (`defaultDpi`, first-open
    // time `nowUtc`), which is not saved here. True on such a first start.
    bool Load(float defaultDpi, const std::string& nowUtc);
    void Save() const;

    bool Loaded() const { return record_.has_value(); }
    const SaveData* Get() const { return record_ ? &*record_ : nullptr; }
    // The record; std::logic_error naming `caller` before Load.
    SaveData& Require(const char* caller);
    const SaveData& Require(const char* caller) const;

private:
    std::optional<SaveData> record_;
};

}  // namespace Vortil::HyperCasual
