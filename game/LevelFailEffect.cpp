#include "game/LevelFailEffect.h"

#include <coroutine>
#include <string>

#include "engine/async/Awaitables.h"
#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TweenExtensions.h"
#include "game/RequiredPart.h"

namespace Game::UI {

namespace {

template <typename T>
T& Part(const Engine::Ref<T>& ref, const char* name) {
    return RequiredPart(ref, "LevelFailEffect", name);
}

// Parks the sequence of an overlay that went while it played: it never resumes.
constexpr std::suspend_always Gone{};

}  // namespace

Engine::Task<> LevelFailEffect::ShowAsync() {
    Engine::Ref<LevelFailEffect> self(this);
    Part(canvasGroup, "canvasGroup").gameObject().SetActive(true);

    // The caption pops in while the backdrop fades; only the fade is waited for.
    Engine::DOScale(Part(failText, "failText").transform(), Engine::Vector3::zero, 0.25f)
        .From()
        .SetEase(Engine::Ease::OutBack);
    co_await Engine::DOFade(Part(background, "background"), 0.0f, 0.5f)
        .From()
        .SetEase(Engine::Ease::OutCubic);
    if (!self) co_await Gone;

    co_await Engine::Delay(1.5);
    if (!self) co_await Gone;
    Part(canvasGroup, "canvasGroup").gameObject().SetActive(false);
}

}  // namespace Game::UI
