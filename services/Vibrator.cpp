/*
 * Passes vibration requests on to Vibration or to the engine's default vibration through one
 * lazily made instance. The weak, strong and default calls catch std::exception and hand it to
 * OnError, which logs before it calls the handler.
 */
#include "services/Vibrator.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/DefaultVibration.h"
#include "services/Vibration.h"

namespace Vortil::HyperCasual {

namespace {
std::unique_ptr<Vibrator>& Shared() {
    static std::unique_ptr<Vibrator> instance;
    return instance;
}
}  // namespace

Vibrator& Vibrator::Instance() {
    auto& shared = Shared();
    // The constructor is private, so std::make_unique could not call it.
    if (!shared) shared.reset(new Vibrator());
    return *shared;
}

void Vibrator::ResetInstance() {
    // References got from Instance() dangle after this; durations and the error handler start over
    // with the next instance.
    Shared().reset();
}

Vibrator::Vibrator() : enabled(Vibration::HasVibrator()) {}

void Vibrator::VibrateWeak() {
    try {
        Vibration::Vibrate(androidWeakDuration);
    } catch (const std::exception& e) {
        OnError(e);
    }
}

void Vibrator::VibrateStrong() {
    try {
        Vibration::Vibrate(androidStrongDuration);
    } catch (const std::exception& e) {
        OnError(e);
    }
}

void Vibrator::VibrateDefault() {
    try {
        Vibration::Vibrate();
    } catch (const std::exception& e) {
        OnError(e);
    }
}

void Vibrator::VibrateEngineDefault() {
    if (Engine::DefaultVibration::IsSupported()) Engine::DefaultVibration::Vibrate();
}

void Vibrator::OnError(const std::exception& e) {
    Engine::Debug::LogException(e);
    if (onError) onError(e);
}

}  // namespace Vortil::HyperCasual
