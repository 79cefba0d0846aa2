// A material asset: any bytes. Bad data is refused with Engine::Exception; the colours
// and floats of a material that loads are finite.
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/render/Material.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    try {
        const auto material = Engine::Material::FromJson(Fuzz::Text(data, size), "Fuzz");
        for (const auto& [name, c] : material->colors())
            Fuzz::Require(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) &&
                              std::isfinite(c.a),
                          "colours are finite");
        for (const auto& [name, f] : material->floats())
            Fuzz::Require(std::isfinite(f), "floats are finite");
    } catch (const Engine::Exception&) {
    }
    return 0;
}
