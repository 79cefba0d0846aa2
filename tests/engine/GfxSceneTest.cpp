#include <gtest/gtest.h>

#include <cmath>

#include "GfxTestSupport.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"

using Engine::Color;
using Engine::Color32;
using Engine::PrimitiveType;
using Engine::Vector3;
using Testing::Near;
using Testing::Show;

namespace {

class GfxSceneTest : public Testing::GfxFixture {};

const Color32 kRed{255, 0, 0, 255};
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlack{0, 0, 0, 255};

}  // namespace

TEST_F(GfxSceneTest, AnOverrideColourReachesOnlyItsRenderer) {
    // Base colour on an unlit material, and emission on a lit one in the dark: both must
    // show on the renderer that carries the override and on no other one sharing its material.
    struct Case {
        const char* property;
        const char* shader;
    };
    for (const Case& c : {Case{"_BaseColor", "Unlit"}, Case{"_EmissionColor", "Lit"}}) {
        SCOPED_TRACE(c.property);
        Engine::RenderSettings::SetAmbientLight(Color::black);
        auto shared = std::make_shared<Engine::Material>(c.shader);
        shared->SetColor(c.property, Color::red);
        if (std::string(c.property) == "_EmissionColor") shared->SetColor("_BaseColor", Color::black);
        auto& camera = MakeCamera();
        auto& left = MakeBody(PrimitiveType::Cube, {-2, 0, 0}, {2, 2, 2}, shared, "left");
        auto& right = MakeBody(PrimitiveType::Cube, {2, 0, 0}, {2, 2, 2}, shared, "right");
        Engine::MaterialPropertyBlock block;
        block.SetColor(c.property, Color::green);
        right.SetPropertyBlock(block);

        const Engine::PixelImage image = Draw();
        EXPECT_TRUE(Near(At(image, -2, 0), kRed)) << Show(At(image, -2, 0));
        EXPECT_TRUE(Near(At(image, 2, 0), kGreen)) << Show(At(image, 2, 0));
        EXPECT_TRUE(Near(At(image, 0, 3), kBlack)) << Show(At(image, 0, 3));
        EXPECT_EQ(shared->GetColor(c.property), Color::red);
        EXPECT_EQ(left.sharedMaterial(), shared);
        world().DestroyImmediate(left.gameObject());
        world().DestroyImmediate(right.gameObject());
        world().DestroyImmediate(camera.gameObject());
    }
}
