/*
 * Keeps the list of provider factories and makes a provider from it on request. RegisterProvider
 * has to run before Instantiate, which otherwise falls back to the plain base class.
 */
#include "services/AdKeys.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"

namespace Vortil {

namespace {
struct Provider {
    std::string typeName;
    AdKeys::Factory factory;
};

// In registration order: the first one is the provider Instantiate makes.
std::vector<Provider>& Providers() {
    // Built on the first call, so the list exists even when a registration runs during static
    // initialization.
    static std::vector<Provider> providers;
    return providers;
}
}  // namespace

std::unique_ptr<AdKeys> AdKeys::Instantiate() {
    // A factory that returns null is passed over and the next provider is tried.
    for (const auto& p : Providers())
        if (auto keys = p.factory()) return keys;
    Engine::Debug::LogError(std::string("AdKeys") + " の派生クラスが見当たりません。");
    return std::make_unique<AdKeys>();
}

void AdKeys::RegisterProvider(const std::string& typeName, Factory factory) {
    if (typeName.empty()) throw std::invalid_argument("provider needs a type name");
    if (!factory) throw std::invalid_argument("provider needs a factory");
    for (auto& p : Providers()) {
        if (p.typeName == typeName) {
            p.factory = std::move(factory);
            return;
        }
    }
    Providers().push_back({typeName, std::move(factory)});
}

void AdKeys::ClearProviders() {
    Providers().clear();
}

}  // namespace Vortil
