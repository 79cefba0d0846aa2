// The save record as the preference store hands it back: any text. A text that is not a
// record is refused with std::runtime_error; a record we wrote reads back the same.
#include <optional>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/SaveData.h"

using Vortil::HyperCasual::SaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    std::optional<SaveData> record;
    try {
        record = SaveData::FromJson(Fuzz::Text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::string written = record->ToJson();
    std::optional<SaveData> again;
    try {
        again = SaveData::FromJson(written);
    } catch (const std::runtime_error&) {
        Fuzz::Require(false, "a record we wrote reads back");
    }
    Fuzz::Require(again->ToJson() == written, "a record reads back as it was written");
    Engine::MainThreadQueue::Drain();
    return 0;
}
