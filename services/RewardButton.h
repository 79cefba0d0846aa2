// A button for a rewarded-ad offer: greyed out with a turning spinner while no rewarded
// ad is ready, a movie icon unless the offer is free, a sound and a callback on press.
// The owner drives it with ManualUpdate. Angles in degrees, time in seconds.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vortil::HyperCasual {

class RewardButton : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler {
public:
    // Settings (scene data).
    std::string soundName;
    Engine::Color inactiveColorTint = Engine::Color::white;
    Engine::Ref<Engine::Image> baseImage;
    Engine::Ref<Engine::Image> movieIcon;
    Engine::Ref<Engine::Image> loadingIcon;
    Engine::Ref<Engine::Text> text;

    void ManualStart(std::function<void()> onDown, bool free, const std::string& textOverride);
    void ManualUpdate(bool rewardedReady, float deltaTime);
    void Reset();

    bool Pressed() const { return pressed; }
    bool Loading() const { return loading; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

private:
    bool pressed = false;
    bool loading = false;
    std::function<void()> onDown;
    Engine::Color originalMovieIconColor = Engine::Color::white;
    Engine::Color originalBaseColor = Engine::Color::white;
};

}  // namespace Vortil::HyperCasual
