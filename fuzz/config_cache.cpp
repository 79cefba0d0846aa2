// The configuration cache file: any bytes. A file that is not a cache is refused with
// std::runtime_error naming it; the items read are dumped as the log dump does.
#include <stdexcept>

#include "analytics/FirebaseWrapper.h"
#include "analytics/Utf8Text.h"
#include "fuzz/FuzzSupport.h"

using Vortil::FirebaseWrapper;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    FirebaseWrapper::ConfigData config;
    try {
        config = FirebaseWrapper::ReadConfigCache(Fuzz::Text(data, size), "cache.json");
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& item : config.items) {
        bool cut = false;
        const std::string shown = Vortil::Utf8Text::CutToUtf16Units(
            item.stringValue, FirebaseWrapper::DumpValueUnits, &cut);
        Fuzz::Require(shown.size() <= item.stringValue.size(), "a cut value is no longer");
    }
    Engine::MainThreadQueue::Drain();
    return 0;
}
