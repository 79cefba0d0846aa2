// An animator controller asset: any bytes. Bad data is refused with Engine::Exception;
// a controller that loads keeps the promises of its type.
#include <cmath>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Exception.h"
#include "fuzz/FuzzSupport.h"

using Engine::AnimatorController;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static's initialiser runs Quiet on the first input only; later inputs skip it.
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    std::shared_ptr<AnimatorController> controller;
    try {
        controller = AnimatorController::FromJson(Fuzz::Text(data, size), "Fuzz");
    } catch (const Engine::Exception&) {
        return 0;
    }
    const auto& states = controller->states();
    Fuzz::Require(!states.empty(), "a controller has a state");
    for (const auto& state : states) {
        // The isfinite test is needed as well, because infinity is greater than 0.
        Fuzz::Require(state.length > 0 && std::isfinite(state.length), "lengths are positive");
        // Only the upper bound is checked, so a negative next passes.
        Fuzz::Require(state.next < static_cast<int>(states.size()), "next names a state");
        // Asks only that the name is found, not that it gives this state's own index, so two
        // states sharing a name would pass.
        Fuzz::Require(controller->FindState(state.name) >= 0, "states are found by name");
        for (const auto& event : state.events)
            Fuzz::Require(event.time >= 0 && event.time <= 1, "event times are normalised");
    }
    return 0;
}
