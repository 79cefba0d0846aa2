#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

// How many bytes of two images of one size differ.
std::size_t Differing(const Engine::PixelImage& a, const Engine::PixelImage& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
    return n;
}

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
        if (std::string(c.property) == "_EmissionColor")
            shared->SetColor("_BaseColor", Color::black);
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

TEST_F(GfxSceneTest, AntiAliasingFourDiffersFromOneAlongEdgesAndNowhereElse) {
    MakeCamera();
    auto& tile = MakeBody(PrimitiveType::Quad, {0, 0, 0}, {5, 5, 1}, Unlit(Color::white));
    tile.transform().SetEulerAngles({0, 0, 30});  // slanted edges: staircases without multisampling
    auto preset = std::make_shared<Engine::RenderPreset>("test", 1024);
    Engine::QualitySettings::SetPresets({preset});

    const Engine::PixelImage single = Draw();
    preset->SetMsaaSampleCount(4);
    const Engine::PixelImage multi = Draw();
    ASSERT_EQ(renderer().sceneSamples(), 4);

    // Every pixel that changed lies on the edge (its neighbourhood in the single-sampled
    // image holds both the tile and the background); some edge pixels did change.
    int changed = 0;
    for (int y = 1; y < single.height - 1; ++y)
        for (int x = 1; x < single.width - 1; ++x) {
            if (Near(single.Pixel(x, y), multi.Pixel(x, y), 2)) continue;
            ++changed;
            bool lit = false, dark = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Color32 c = single.Pixel(x + dx, y + dy);
                    lit = lit || c.r > 128;
                    dark = dark || c.r < 128;
                }
            EXPECT_TRUE(lit && dark)
                << "pixel (" << x << ", " << y << ") changed away from the edge";
        }
    EXPECT_GT(changed, 20);
    // Partly covered edge pixels appear only with multisampling.
    auto grey = [](const Engine::PixelImage& image) {
        int n = 0;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            n += image.rgba[i] > 40 && image.rgba[i] < 215;
        return n;
    };
    EXPECT_EQ(grey(single), 0);
    EXPECT_GT(grey(multi), 20);
}

TEST_F(GfxSceneTest, TheRenderScaleSizesTheSceneTargetAndTheDisplayKeepsItsSize) {
    MakeCamera();
    MakeBody(PrimitiveType::Quad, {0, 0, 0}, {20, 20, 1}, Unlit(Color::green));
    auto preset = std::make_shared<Engine::RenderPreset>("test", 1024);
    Engine::QualitySettings::SetPresets({preset});
    struct Case {
        float scale;
        int samples;
    };
    for (const Case c : {Case{1, 1}, Case{0.5f, 1}, Case{0.5f, 4}, Case{0.25f, 2}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", samples " << c.samples);
        preset->SetRenderScale(c.scale);
        preset->SetMsaaSampleCount(c.samples);
        const Engine::PixelImage image = Draw();
        EXPECT_EQ(renderer().sceneWidth(), static_cast<int>(std::lround(kWidth * c.scale)));
        EXPECT_EQ(renderer().sceneHeight(), static_cast<int>(std::lround(kHeight * c.scale)));
        EXPECT_EQ(renderer().sceneSamples(), c.samples);
        // The scaled image still fills the whole display.
        EXPECT_EQ(image.width, kWidth);
        EXPECT_EQ(image.height, kHeight);
        EXPECT_TRUE(Near(image.Pixel(2, 2), kGreen)) << Show(image.Pixel(2, 2));
        EXPECT_TRUE(Near(image.Pixel(kWidth - 3, kHeight - 3), kGreen));
    }
}

TEST_F(GfxSceneTest, TheDirectionalLightShadesAndCastsAShadowMapOfThePresetsResolution) {
    Engine::RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    auto& camera = MakeCamera(6);
    // Looking straight down at a floor with a box on it; the sun shines slanted.
    camera.transform().SetPositionAndRotation({0, 20, 0}, Engine::Quaternion::Euler(90, 0, 0));
    auto lit = std::make_shared<Engine::Material>("Lit");
    lit->SetColor(Color::gray);
    MakeBody(PrimitiveType::Cube, {0, 0, 0}, {12, 1, 12}, lit, "floor");
    MakeBody(PrimitiveType::Cube, {0, 2, 0}, {2, 2, 2}, lit, "box");
    auto& sun = Create("sun").AddComponent<Engine::Light>();
    sun.transform().SetEulerAngles({60, 0, 0});  // down and towards +z: the shadow falls to +z
    auto preset = std::make_shared<Engine::RenderPreset>("test", 1024);
    Engine::QualitySettings::SetPresets({preset});

    // The map is the preset's where the screen shows its area with more pixels (64, 128),
    // and no finer than the screen where it shows fewer (2048: the map's area, a little
    // more than the view, takes some 200 to 300 of this screen's pixels).
    struct Case {
        int preset;
        int atLeast, atMost;
    };
    for (const Case c : {Case{64, 64, 64}, Case{128, 128, 128}, Case{2048, kHeight, 512}}) {
        SCOPED_TRACE(c.preset);
        preset->SetMainLightShadowmapResolution(c.preset);
        const Engine::PixelImage image = Draw();
        EXPECT_GE(renderer().shadowMapResolution(), c.atLeast);
        EXPECT_LE(renderer().shadowMapResolution(), c.atMost);
        // Seen from above, world z runs up the screen (x, z) → (x, y).
        const Color32 shadowed = At(image, 0, 1.7f, 6);
        const Color32 open = At(image, 0, -3.5f, 6);
        EXPECT_LT(shadowed.r + 40, open.r) << Show(shadowed) << " vs " << Show(open);
        EXPECT_GT(shadowed.r, 20) << "ambient light still reaches the shadow";
    }
    sun.SetShadows(Engine::Light::Shadows::None);
    const Engine::PixelImage image = Draw();
    EXPECT_EQ(renderer().shadowMapResolution(), 0);
    EXPECT_TRUE(Near(At(image, 0, 1.7f, 6), At(image, 0, -3.5f, 6), 4));
}

TEST_F(GfxSceneTest, AShadowMapGrowsWithTheSceneTargetUpToThePresets) {
    auto& camera = MakeCamera(6);
    camera.transform().SetPositionAndRotation({0, 20, 0}, Engine::Quaternion::Euler(90, 0, 0));
    MakeBody(PrimitiveType::Cube, {0, 0, 0}, {12, 1, 12}, Unlit(Color::gray), "floor");
    Create("sun").AddComponent<Engine::Light>().transform().SetEulerAngles({60, 0, 0});
    auto preset = std::make_shared<Engine::RenderPreset>("test", 4096);
    Engine::QualitySettings::SetPresets({preset});

    Draw();
    const int small = renderer().shadowMapResolution();
    Engine::Screen::SetSize(kWidth * 4, kHeight * 4);
    Draw();
    const int large = renderer().shadowMapResolution();
    EXPECT_GE(large, 3 * small);
    EXPECT_LT(large, 4096);
    // A scene drawn at half the display's size shows half as much.
    preset->SetRenderScale(0.5f);
    Draw();
    EXPECT_LT(renderer().shadowMapResolution(), large);
    EXPECT_GE(renderer().shadowMapResolution(), small);
    // A perspective camera shows the floor from as far: about the same map.
    preset->SetRenderScale(1);
    camera.SetOrthographic(false);
    camera.SetFieldOfView(2 * std::atan(6.0f / 20.0f) * Engine::Mathf::Rad2Deg);
    Draw();
    EXPECT_GE(renderer().shadowMapResolution(), large / 2);
    EXPECT_LE(renderer().shadowMapResolution(), large * 2);
}

TEST_F(GfxSceneTest, AShadowMapSpendsItsTexelsOnWhatTheCameraSeesAndKeepsOutsideCasters) {
    Engine::RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    auto lit = std::make_shared<Engine::Material>("Lit");
    lit->SetColor(Color::gray);
    // A floor reaching far past the view (12 units tall, 7.2 wide), a box near the
    // view's corner and a pole outside it whose shadow falls into it.
    auto& camera = MakeCamera(6);
    camera.transform().SetPositionAndRotation({0, 20, 0}, Engine::Quaternion::Euler(90, 0, 0));
    MakeBody(PrimitiveType::Cube, {0, 0, 0}, {100, 1, 100}, lit, "floor");
    MakeBody(PrimitiveType::Cube, {2.6f, 2, 3.2f}, {1, 2, 1}, lit, "box");
    MakeBody(PrimitiveType::Cube, {0, 5, -9}, {1, 10, 1}, lit, "pole");
    // Down and towards +z: shadows fall to +z, the box's over z 3.9 to 5, the pole's
    // from z −8.5 to −3.5.
    Create("sun").AddComponent<Engine::Light>().transform().SetEulerAngles({60, 0, 0});
    Engine::QualitySettings::SetPresets({std::make_shared<Engine::RenderPreset>("test", 4096)});

    struct Case {
        const char* camera;
        bool orthographic;
    };
    for (const Case c : {Case{"orthographic", true}, Case{"perspective", false}}) {
        SCOPED_TRACE(c.camera);
        camera.SetOrthographic(c.orthographic);
        camera.SetFieldOfView(2 * std::atan(6.0f / 19.5f) * Engine::Mathf::Rad2Deg);
        const Engine::PixelImage image = Draw();
        // A few times the screen's pixels (the lit box reaches the pole's top, so the
        // seen part is a column 10 units tall; each side is rounded up to 64), not the
        // floor's nor the square around the view's box (384²).
        EXPECT_GT(renderer().shadowMapTexels(), 0);
        EXPECT_LE(renderer().shadowMapTexels(), 5 * kWidth * kHeight);
        struct Spot {
            const char* what;
            float x, z;
            bool shadowed;
        };
        const Spot spots[] = {{"the box's shadow", 2.6f, 4.6f, true},
                              {"beside it", 1.4f, 4.6f, false},
                              {"the pole's shadow", 0, -4.5f, true},
                              {"beside the pole's", 1.5f, -4.5f, false}};
        for (const Spot& spot : spots) {
            SCOPED_TRACE(spot.what);
            const Color32 pixel = At(image, spot.x, spot.z, 6);
            if (spot.shadowed)
                EXPECT_LT(pixel.r, 100) << Show(pixel);
            else
                EXPECT_GT(pixel.r, 110) << Show(pixel);
        }
    }
}

TEST_F(GfxSceneTest, AKeptShadowMapIsDrawnAnewWhenWhatItShowsChanges) {
    Engine::RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    Engine::QualitySettings::SetPresets({std::make_shared<Engine::RenderPreset>("test", 1024)});
    auto lit = std::make_shared<Engine::Material>("Lit");
    lit->SetColor(Color::gray);
    struct Stage {
        Engine::Camera* camera;
        Engine::Light* sun;
        Engine::MeshRenderer* box;
        Engine::GameObject* root;
    };
    // What of the map is drawn anew.
    enum class Drawn { Nothing, Part, Whole };
    struct Case {
        const char* name;
        std::function<void(Stage&)> change;
        Drawn drawn;
    };
    const Case cases[] = {
        {"nothing changes", [](Stage&) {}, Drawn::Nothing},
        {"a body that casts no shadow is made",
         [this](Stage& s) {
             auto& ring = MakeBody(PrimitiveType::Sphere, {3, 1, 3}, Vector3::one,
                                   Unlit(Color::white), "ring");
             ring.SetShadowCastingMode(Engine::ShadowCastingMode::Off);
             ring.transform().SetParent(&s.root->transform());
         },
         Drawn::Nothing},
        {"a caster moves",
         [](Stage& s) {
             s.box->transform().SetPosition({-2, 2, 1});
         },
         Drawn::Part},
        // Its old and new places lie apart: two rectangles, each cleared and drawn.
        {"a caster moves far",
         [](Stage& s) {
             s.box->transform().SetPosition({-2.5f, 2, -4});
         },
         Drawn::Part},
        {"a caster turns",
         [](Stage& s) {
             s.box->transform().SetEulerAngles({0, 40, 0});
         },
         Drawn::Part},
        {"a caster takes another mesh",
         [](Stage& s) {
             s.box->GetComponent<Engine::MeshFilter>()->SetSharedMesh(
                 Engine::Mesh::Primitive(PrimitiveType::Sphere));
         },
         Drawn::Part},
        {"a caster stops casting",
         [](Stage& s) { s.box->SetShadowCastingMode(Engine::ShadowCastingMode::Off); },
         Drawn::Part},
        {"a body is made",
         [this](Stage& s) {
             MakeBody(PrimitiveType::Cube, {3, 2, -3}, {1, 2, 1}, s.box->sharedMaterial(), "new")
                 .transform()
                 .SetParent(&s.root->transform());
         },
         Drawn::Part},
        // The framing shrinks with it: the map is drawn whole.
        {"a body is destroyed", [this](Stage& s) { world().DestroyImmediate(s.box->gameObject()); },
         Drawn::Whole},
        {"the light turns",
         [](Stage& s) {
             s.sun->transform().SetEulerAngles({50, 70, 0});
         },
         Drawn::Whole},
        {"the camera moves",
         [](Stage& s) {
             s.camera->transform().SetPosition({2, 20, 1});
         },
         Drawn::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A floor seen from above, a box on it and a slanted sun (as in the shadow test).
        Stage stage{};
        stage.root = &Create("stage");
        stage.camera = &MakeCamera(6);
        stage.camera->transform().SetPositionAndRotation({0, 20, 0},
                                                         Engine::Quaternion::Euler(90, 0, 0));
        stage.sun = &Create("sun").AddComponent<Engine::Light>();
        stage.sun->transform().SetEulerAngles({60, 0, 0});
        auto& floor = MakeBody(PrimitiveType::Cube, {0, 0, 0}, {12, 1, 12}, lit, "floor");
        stage.box = &MakeBody(PrimitiveType::Cube, {0, 2, 0}, {2, 2, 2}, lit, "box");
        for (Engine::Transform* t : {&stage.camera->transform(), &stage.sun->transform(),
                                     &floor.transform(), &stage.box->transform()})
            t->SetParent(&stage.root->transform());

        Draw();
        const Engine::PixelImage before = Draw();
        EXPECT_EQ(renderer().stats().shadowDrawCalls, 0) << "a still scene keeps its map";
        c.change(stage);
        const Engine::PixelImage after = Draw();
        const int texels = renderer().stats().shadowTexels;
        const int all = renderer().shadowMapTexels();
        EXPECT_EQ(renderer().stats().shadowDrawCalls > 0, c.drawn != Drawn::Nothing);
        switch (c.drawn) {
            case Drawn::Nothing:
                EXPECT_EQ(texels, 0);
                break;
            case Drawn::Part:
                EXPECT_GT(texels, 0);
                EXPECT_LT(texels, all / 2) << "only around what changed";
                break;
            case Drawn::Whole:
                EXPECT_EQ(texels, all);
                break;
        }
        // Whatever was kept, the frame is the one a renderer drawing everything afresh makes.
        Engine::FrameRenderer fresh;
        fresh.Render(world());
        const Engine::PixelImage expected = fresh.ReadDisplay();
        EXPECT_EQ(fresh.stats().shadowTexels, all);
        EXPECT_EQ(Differing(after, expected), 0u);
        if (c.drawn != Drawn::Nothing) {
            EXPECT_GT(Differing(before, after), 0u) << "the change shows";
        }
        world().DestroyImmediate(*stage.root);
    }
}

TEST_F(GfxSceneTest, BodiesAlikeAreDrawnInOneCallPerPassEachInItsPlace) {
    Engine::RenderSettings::SetAmbientLight(Color::white);
    MakeCamera();
    auto red = Unlit(Color::red);
    auto green = Unlit(Color::green);
    // Five cubes, each with a mesh of its own of the same shape; two of them green, one
    // of those mirrored (its triangles wind the other way round).
    const float xs[] = {-2.4f, -1.2f, 0, 1.2f, 2.4f};  // the view is 6 units wide
    for (int i = 0; i < 5; ++i) {
        auto& body = MakeBody(PrimitiveType::Cube, {xs[i], 0, 0}, {1, 1, 1}, i < 3 ? red : green);
        if (i == 4) body.transform().SetLocalScale({-1, 1, 1});
    }
    // A copy of the cube's shape with other texture coordinates: untextured, it still
    // draws with the red ones.
    auto moved = Engine::Mesh::Primitive(PrimitiveType::Cube);
    std::vector<Engine::Vector2> uv(moved->uv().size(), Engine::Vector2{0.25f, 0.75f});
    moved->SetUVs(uv);
    auto& copy = MakeBody(PrimitiveType::Cube, {0, 3, 0}, {1, 1, 1}, red);
    copy.gameObject().GetComponent<Engine::MeshFilter>()->SetSharedMesh(moved);
    Create("sun").AddComponent<Engine::Light>().transform().SetEulerAngles({30, 20, 0});

    const Engine::PixelImage image = Draw();
    // Red, green, mirrored green in the scene pass; one shape in the shadow pass.
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 1);
    EXPECT_EQ(renderer().stats().drawCalls, 3 + 1);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(At(image, xs[i], 0), i < 3 ? kRed : kGreen)) << Show(At(image, xs[i], 0));
        EXPECT_TRUE(Near(At(image, xs[i], 1.5f), kBlack)) << "nothing drawn between the rows";
    }
    EXPECT_TRUE(Near(At(image, 0, 3), kRed)) << Show(At(image, 0, 3));

    // A texture makes the coordinates show: that copy draws on its own.
    auto textured = Unlit(Color::red);
    textured->SetTexture("_BaseMap", "Builtin/Circle");
    copy.SetSharedMaterial(textured);
    Draw();
    EXPECT_EQ(renderer().stats().drawCalls - renderer().stats().shadowDrawCalls, 4);
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 0) << "the same casters: the map is kept";
}

TEST_F(GfxSceneTest, LinesTrailsAndParticlesDrawWhereTheyAre) {
    MakeCamera();
    auto& line = Create("line").AddComponent<Engine::LineRenderer>();
    line.SetPositions(std::vector<Vector3>{{-4, 3, 0}, {0, 3, 0}, {4, 3, 0}});
    line.SetStartWidth(0.6f);
    line.SetEndWidth(0.6f);
    line.SetSharedMaterial(Unlit(Color::red));

    auto& mover = Create("mover");
    mover.transform().SetPosition({-4, 0, 0});
    auto& trail = mover.AddComponent<Engine::TrailRenderer>();
    trail.SetTime(10);
    trail.SetStartWidth(0.6f);
    trail.SetEndWidth(0.6f);
    trail.SetEndColor(Color::white);
    trail.SetMinVertexDistance(0.1f);
    trail.SetSharedMaterial(Unlit(Color::green));

    auto& puff = Create("puff");
    puff.transform().SetPosition({0, -3, 0});
    auto& particles = puff.AddComponent<Engine::ParticleSystem>();
    particles.main.startSpeed = 0;
    particles.main.startSize = 2;
    particles.main.startColor = Color::blue;
    particles.shape.shapeType = Engine::ParticleSystem::ShapeType::None;
    particles.emission.rateOverTime = 0;
    particles.emission.bursts = {Engine::ParticleSystem::Burst{}};
    puff.AddComponent<Engine::ParticleSystemRenderer>();

    for (int i = 0; i <= 8; ++i) {
        mover.transform().SetPosition({-4.0f + i, 0, 0});
        Draw();
    }
    const Engine::PixelImage image = Draw();
    const Color32 onLine = At(image, 2, 3), offLine = At(image, 2, 4);
    EXPECT_GT(onLine.r, 200) << Show(onLine);
    EXPECT_LT(offLine.r, 20) << Show(offLine);
    const Color32 onTrail = At(image, 0, 0), offTrail = At(image, 0, 1);
    EXPECT_GT(onTrail.g, 200) << Show(onTrail);
    EXPECT_LT(offTrail.g, 20) << Show(offTrail);
    const Color32 onPuff = At(image, 0, -3), offPuff = At(image, 2, -3);
    EXPECT_GT(onPuff.b, 150) << Show(onPuff);
    EXPECT_LT(offPuff.b, 20) << Show(offPuff);
}
