#include "engine/core/DefaultVibration.h"

#include <SDL.h>

#include <utility>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {
struct Hooks {
    std::function<bool()> vibrate;
    std::function<bool()> supported;
};
Hooks& TheHooks() {
    return EngineContext::Current().Part<Hooks>();
}

// The controller subsystem is started on the first buzz only, so programs that never
// vibrate never touch it. A failed start is not retried.
bool ControllersReady() {
    static const bool ready = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 ||
                              SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return ready;
}

// The first attached controller that can rumble, kept open (a rumble runs only while its
// controller is open); null when there is none.
SDL_GameController* RumbleController() {
    static SDL_GameController* open = nullptr;
    if (!ControllersReady()) return nullptr;
    SDL_GameControllerUpdate();
    if (open && SDL_GameControllerGetAttached(open) && SDL_GameControllerHasRumble(open))
        return open;
    if (open) {
        SDL_GameControllerClose(open);
        open = nullptr;
    }
    for (int i = 0, n = SDL_NumJoysticks(); i < n && !open; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller))
            open = controller;
        else
            SDL_GameControllerClose(controller);
    }
    return open;
}
}  // namespace

bool DefaultVibration::Vibrate() {
    if (TheHooks().vibrate) return TheHooks().vibrate();
    SDL_GameController* controller = RumbleController();
    return controller &&
           SDL_GameControllerRumble(controller, 0xFFFF, 0xFFFF, DurationMilliseconds) == 0;
}

bool DefaultVibration::IsSupported() {
    if (TheHooks().supported) return TheHooks().supported();
    return RumbleController() != nullptr;
}

void DefaultVibration::SetHooks(std::function<bool()> vibrate, std::function<bool()> supported) {
    TheHooks() = Hooks{std::move(vibrate), std::move(supported)};
}

}  // namespace Engine
