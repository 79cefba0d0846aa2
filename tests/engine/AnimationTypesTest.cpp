/*
 * Loads animation data from files through the resource system and checks that it drives a real
 * object. The fixture registers the types first, then a test writes its JSON, loads it and, in the
 * first test, instantiates a template and runs frames. The second test checks that a faulty
 * controller file fails with an error instead of a null result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/WorkerPool.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "AnimationTestSupport.h"
#include "support/ResourceFixture.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class AnimationTypesTest : public Testing::ResourceFixture {
protected:
    AnimationTypesTest() {
        RegisterAnimationTypes();
        Testing::Puppet::RegisterEvents();
        // The template's "type" entry is looked up by this name, so it has to be registered before
        // the prefab is loaded.
        ComponentRegistry::Register<Testing::Puppet>("Puppet");
    }
};

}  // namespace

TEST_F(AnimationTypesTest, AnEnemyTemplateShootsFromItsOwnAnimation) {
    Write("Animations/Enemy.json", R"({"states": [
        {"name": "Aim", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Shot"}]}]})");
    Write("Prefabs/Enemy.json", R"({"name": "Enemy", "components": [
        {"type": "Puppet"},
        {"type": "Animator", "controller": {"asset": "Animations/Enemy"}, "speed": 2, "updateMode": "UnscaledTime"}]})");
    auto& enemy = Instantiate(*Resources::Load<GameObjectTemplate>("Prefabs/Enemy"));
    auto* animator = enemy.GetComponent<Animator>();
    // Equal pointers show that the template's reference and a direct load share one controller.
    EXPECT_EQ(animator->runtimeAnimatorController(), Resources::Load<AnimatorController>("Animations/Enemy"));
    EXPECT_EQ(animator->updateMode(), AnimatorUpdateMode::UnscaledTime);
    // With the scale at 0, scaled time stands still, so the shots counted below can only come from
    // unscaled time.
    Time::SetTimeScale(0);
    // One second at speed 2 plays 2 s of the 1 s loop, passing the event at 0.5 and 1.5.
    Frames(FramesFor(1.0));  // two passes at double speed, on real time
    EXPECT_EQ(enemy.GetComponent<Testing::Puppet>()->CountOf("Shot"), 2);
}

TEST_F(AnimationTypesTest, ABadControllerFileIsAnErrorNamingIt) {
    // The file is valid JSON but its length of 0 is refused, so the message has to carry both the
    // path and the field.
    Write("Animations/Broken.json", R"({"states": [{"name": "Aim", "length": 0}]})");
    try {
        Resources::Load<AnimatorController>("Animations/Broken");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Animations/Broken"), std::string::npos) << what;
        EXPECT_NE(what.find("length"), std::string::npos) << what;
    }
}
