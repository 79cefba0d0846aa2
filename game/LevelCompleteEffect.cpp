#include "game/LevelCompleteEffect.h"

#include <coroutine>
#include <string>

#include "engine/async/Awaitables.h"
#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TweenExtensions.h"
#include "game/RequiredPart.h"

namespace Game::UI {

namespace {

// The overlay's parts come from the scene; one that is missing (or was destroyed while
// the overlay played) ends the sequence with an error naming it.
template <typename T>
T& Part(const Engine::Ref<T>& ref, const char* name) {
    return RequiredPart(ref, "LevelCompleteEffect", name);
}

// Parks the sequence of an overlay that went while it played: it never resumes.
constexpr std::suspend_always Gone{};

}  // namespace

Engine::Task<> LevelCompleteEffect::ShowAsync() {
    Engine::Ref<LevelCompleteEffect> self(this);
    Part(canvasGroup, "canvasGroup").gameObject().SetActive(true);
    // Let the overlay's first frame be laid out before the burst and the pop-in.
    co_await Engine::EndOfFrame();
    if (!self) co_await Gone;
    Part(levelCompleteParticle, "levelCompleteParticle").Play();

    co_await Engine::DOScale(Part(canvasGroup, "canvasGroup").transform(), 0.001f, 0.25f)
        .From()
        .SetEase(Engine::Ease::OutBack);
    if (!self) co_await Gone;
    co_await Engine::Delay(0.5);
    if (!self) co_await Gone;

    for (const auto& confetti : confettis) {
        Engine::ParticleSystem& effect = Part(confetti, "confetti effect");
        effect.gameObject().SetActive(true);
        effect.Play();
        co_await Engine::Delay(0.5);
        if (!self) co_await Gone;
    }
    co_await Engine::Delay(0.5);
    if (!self) co_await Gone;

    for (const auto& confetti : confettis) Part(confetti, "confetti effect").gameObject().SetActive(false);
    Part(canvasGroup, "canvasGroup").gameObject().SetActive(false);
}

}  // namespace Game::UI
