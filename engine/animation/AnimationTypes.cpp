/*
 * Ties the animator and its controller to the data formats, so that templates can name a
 * controller file and set the animator's properties through its checked setters.
 */
#include "engine/animation/AnimationTypes.h"

#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/resources/ComponentRegistry.h"

namespace Engine {

void RegisterAnimationTypes() {
    // The text is viewed in place, with its length taken from the span, so the bytes need no
    // terminating zero.
    Resources::RegisterLoader<AnimatorController>({".json"}, [](std::span<const std::byte> bytes, const std::string& file) {
        return AnimatorController::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                            file);
    });
    EnumNames<AnimatorUpdateMode>::Set({{"Normal", AnimatorUpdateMode::Normal},
                                        {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
                                        {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    ComponentRegistry::Register<Animator>("Animator")
        .Custom("controller",
                [](Animator& self, const Json& value, ReadContext& ctx) {
                    // Read as the non-const type the loader is registered for, then converted to
                    // the pointer-to-const that the setter takes.
                    std::shared_ptr<AnimatorController> controller;
                    ReadValue(value, controller, ctx);
                    self.SetRuntimeAnimatorController(std::move(controller));
                })
        .Property("speed", &Animator::speed, &Animator::SetSpeed)
        .Property("updateMode", &Animator::updateMode, &Animator::SetUpdateMode);
}

}  // namespace Engine
