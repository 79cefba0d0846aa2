// The frame-rate overlay: a smoothed mean frame time (AVG) and a smoothed power mean of
// order spikePower (SPK), which long frames dominate, so SPK drops below AVG when frames
// stutter; both shown as frames per second, with the service's screen size and density.
// The averages follow every frame, shown or hidden. Seconds. Without a system service
// (before Show) the screen line is left out. With `phases`, a last line names the
// previous frame's longest phase and its milliseconds, of the whole frame's.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace Vortil::HyperCasual {
class SystemService;
}

namespace Vortil {

class FpsView : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Vortil/Prefabs/FpsView";

    // Settings (template data).
    Engine::Ref<Engine::Text> text;
    float spikePower = 8;
    float interpolation = 0.05f;  // share of the new frame in each average, clamped to [0, 1]
    bool phases = false;

    void Show(HyperCasual::SystemService* systemService);
    void Hide();

    float FrameTime() const { return frameTime; }
    float FrameTimePowered() const { return frameTimePowered; }
    // The two figures as frames per second.
    float AverageFps() const;
    float SpikeFps() const;

    // One frame of `dt` seconds: both averages move towards it, and the text follows
    // while it is enabled. Update calls it with the frame's unscaled step.
    void Advance(float dt);

protected:
    void Update() override;

private:
    Engine::Ref<HyperCasual::SystemService> systemService;
    float frameTime = 0;
    float frameTimePowered = 0;
};

}  // namespace Vortil
