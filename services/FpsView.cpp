/*
 * Keeps two exponentially smoothed averages, one of the frame time and one of the frame time
 * raised to spikePower, and prints their inverses. Update passes each unscaled step to Advance,
 * which does all the work. Show and Hide only switch the label, so the averages are already
 * settled when it reappears.
 */
#include "services/FpsView.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/math/Mathf.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "services/SystemService.h"

namespace Vortil {

void FpsView::Show(HyperCasual::SystemService* systemService_) {
    systemService = systemService_;
    if (auto* label = text.Get()) label->SetEnabled(true);
}

void FpsView::Hide() {
    if (auto* label = text.Get()) label->SetEnabled(false);
}

float FpsView::AverageFps() const {
    return 1.0f / frameTime;
}

float FpsView::SpikeFps() const {
    // The root undoes the power taken in Advance, which brings the average back to seconds before
    // it is inverted.
    return 1.0f / std::pow(frameTimePowered, 1.0f / spikePower);
}

void FpsView::Update() {
    Advance(Engine::Time::unscaledDeltaTime());
}

void FpsView::Advance(float dt) {
    const float k = Engine::Mathf::Clamp01(interpolation);
    // With k = 0.05, an average of 0.02 s and a 0.04 s frame give 0.021 s, so AVG falls from 50 to
    // about 47.6.
    frameTime += (dt - frameTime) * k;
    frameTimePowered += (std::pow(dt, spikePower) - frameTimePowered) * k;

    auto* label = text.Get();
    if (!label || !label->enabled()) return;
    std::string shown = fmt::format("AVG: {:.1f}\nSPK: {:.1f}\n", AverageFps(), SpikeFps());
    if (auto* service = systemService.Get())
        shown += fmt::format("{}x{} dpi={}", service->ScreenWidth(), service->ScreenHeight(),
                             service->ScreenDpi());
    if (phases) {
        const Engine::FramePhaseTimes& last = world().lastFramePhases();
        const Engine::FramePhase longest = last.Longest();
        // The screen line has no line feed of its own, so one is added only if that line was
        // written.
        shown += fmt::format("{}{} {:.1f} of {:.1f} ms", systemService.Get() ? "\n" : "",
                             Engine::FramePhaseName(longest), last[longest] * 1000.0,
                             last.Total() * 1000.0);
    }
    label->SetText(std::move(shown));
}

}  // namespace Vortil
