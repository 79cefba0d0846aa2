// Cost of drawing a frame as busy as the game's busiest level at the phone's 1080 × 2340,
// on whatever GL the machine has (llvmpipe on the build machines): a ground of 11 × 21
// blocks, each with its own mesh, six enemies with their health bars and numbers, barrels,
// walls, the hero with its ring and trail, a drawn path, bullets in flight, a burst of
// blood, and the level screen's label and stamina bar. Arguments: anti-aliasing samples
// and shadow-map resolution. Time is real time per frame with the GPU's work finished
// (glFinish), "cpu ms, all threads" the processor time of every thread per frame (less
// disturbed by a busy machine), "draws" the draw calls of one frame. Set GFX_BENCH_PNG to a file
// name to keep the last frame drawn as a picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/gfx/FrameRenderer.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

using namespace Engine;

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::shared_ptr<Material> MakeMaterial(const char* shader, Color color) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    return m;
}

GameObject& Body(World& world, const char* name, std::shared_ptr<Mesh> mesh, Vector3 position,
                 Vector3 scale, std::shared_ptr<Material> material, Transform* parent = nullptr) {
    GameObject& go = world.CreateGameObject(name, parent);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    go.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return go;
}

RectTransform& UiRect(World& world, Transform& parent, Vector2 anchor, Vector2 position,
                      Vector2 size) {
    GameObject& go = world.CreateGameObject("ui", &parent);
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// The busiest level's contents, laid out as the level templates do; the bullets in flight.
std::vector<Transform*> BuildLevel(World& world) {
    auto& cameraObject = world.CreateGameObject("camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPositionAndRotation({0, 30, -17}, Quaternion::Euler(60, 0, 0));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(13);
    camera.SetClearFlags(Camera::ClearFlags::SolidColor);
    camera.SetBackgroundColor({0.16f, 0.18f, 0.24f, 1});
    auto& sun = world.CreateGameObject("sun").AddComponent<Light>();
    sun.transform().SetEulerAngles({50, -30, 0});

    auto ground = MakeMaterial("Lit", {0.95f, 0.89f, 0.74f, 1});
    for (int row = 0; row < 21; ++row)
        for (int col = 0; col < 11; ++col) {
            // Every block has a mesh of its own, as the ground generator makes them.
            auto mesh = Mesh::Primitive(PrimitiveType::Cube);
            Body(world, "block", mesh, {-5.0f + col, -0.5f, -10.0f + row}, {1, 1, 1}, ground);
        }
    auto wall = MakeMaterial("Lit", {0.3f, 0.32f, 0.4f, 1});
    const auto cube = Mesh::Primitive(PrimitiveType::Cube);
    for (float x : {-6.0f, 6.0f}) Body(world, "wall", cube, {x, 0.5f, 0}, {1, 1, 22}, wall);
    for (float z : {-11.0f, 11.0f}) Body(world, "wall", cube, {0, 0.5f, z}, {13, 1, 1}, wall);

    const auto capsule = Mesh::Primitive(PrimitiveType::Capsule);
    const auto cylinder = Mesh::Primitive(PrimitiveType::Cylinder);
    const auto sphere = Mesh::Primitive(PrimitiveType::Sphere);
    const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    auto body = MakeMaterial("Lit", Color::white);
    auto gun = MakeMaterial("Lit", {0.2f, 0.2f, 0.22f, 1});
    const Color colors[] = {{0.3f, 0.8f, 0.3f, 1},
                            {0.95f, 0.8f, 0.2f, 1},
                            {0.95f, 0.45f, 0.15f, 1},
                            {0.9f, 0.15f, 0.2f, 1}};
    for (int i = 0; i < 6; ++i) {
        const Vector3 at{-4.0f + (i % 3) * 4.0f, 1, 2.0f + (i / 3) * 5.0f};
        GameObject& enemy = world.CreateGameObject("enemy");
        enemy.transform().SetPosition(at);
        enemy.transform().SetEulerAngles({0, 180, 0});
        auto& skin = enemy.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMesh(capsule);
        skin.SetSharedMaterial(body);
        MaterialPropertyBlock block;
        block.SetColor("_BaseColor", colors[i % 4]);
        skin.SetPropertyBlock(block);
        Body(world, "gun", cube, at + Vector3{0.4f, 0.2f, -0.5f}, {0.2f, 0.2f, 0.8f}, gun,
             &enemy.transform());
        // The health bar: a world-space canvas turned to the camera.
        GameObject& bar = world.CreateGameObject("bar", &enemy.transform());
        auto& canvas = bar.AddComponent<Canvas>();
        canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
        auto& barRect = RectTransform::Of(bar);
        barRect.SetSizeDelta({120, 40});
        bar.transform().SetPositionAndRotation(at + Vector3{0, 2, 0},
                                               cameraObject.transform().rotation());
        bar.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        UiRect(world, bar.transform(), {0.5f, 0.5f}, {0, 0}, {120, 20})
            .gameObject()
            .AddComponent<Image>()
            .SetColor(Color::black);
        UiRect(world, bar.transform(), {0.5f, 0.5f}, {-15, 0}, {90, 16})
            .gameObject()
            .AddComponent<Image>()
            .SetColor(colors[i % 4]);
        auto& number = UiRect(world, bar.transform(), {0.5f, 0.5f}, {0, 30}, {60, 40})
                           .gameObject()
                           .AddComponent<Text>();
        number.SetText(std::to_string(3));
        number.SetFontSize(32);
        number.SetAlignment(TextAnchor::MiddleCenter);
    }
    auto barrel = MakeMaterial("Lit", {0.75f, 0.2f, 0.15f, 1});
    for (int i = 0; i < 4; ++i)
        Body(world, "barrel", cylinder, {-3.0f + 2 * i, 0.6f, -3}, {0.8f, 0.6f, 0.8f}, barrel);
    auto bullet = MakeMaterial("Lit", {0.9f, 0.15f, 0.2f, 1});
    bullet->SetColor("_EmissionColor", {0.7f, 0.1f, 0.15f, 1});
    std::vector<Transform*> bullets;
    for (int i = 0; i < 12; ++i)
        bullets.push_back(&Body(world, "bullet", sphere, {-4.5f + 0.8f * i, 1, -1.0f + (i % 4)},
                                {0.3f, 0.3f, 0.3f}, bullet)
                               .transform());

    GameObject& hero = world.CreateGameObject("hero");
    hero.transform().SetPosition({0, 1, -7});
    auto& heroBody = hero.AddComponent<SkinnedMeshRenderer>();
    heroBody.SetSharedMesh(capsule);
    heroBody.SetSharedMaterial(MakeMaterial("Lit", {0.25f, 0.5f, 0.95f, 1}));
    auto& trail = hero.AddComponent<TrailRenderer>();
    trail.SetTime(0.4f);
    trail.SetStartWidth(0.5f);
    trail.SetSharedMaterial(MakeMaterial("Unlit", {1, 1, 1, 0.8f}));
    Body(world, "ring", quad, {0, 0.05f, -7}, {2.4f, 2.4f, 1},
         MakeMaterial("Unlit", {1, 1, 1, 0.75f}))
        .transform()
        .SetEulerAngles({90, 0, 0});

    auto& path = world.CreateGameObject("path").AddComponent<LineRenderer>();
    std::vector<Vector3> points;
    for (int i = 0; i < 60; ++i)
        points.push_back({4 * std::sin(i * 0.15f), 0.1f, -7.0f + i * 0.25f});
    path.SetPositions(points);
    path.SetStartWidth(0.3f);
    path.SetEndWidth(0.3f);
    path.SetSharedMaterial(MakeMaterial("Unlit", {1, 1, 1, 0.9f}));

    auto& bloodObject = world.CreateGameObject("blood");
    bloodObject.transform().SetPosition({2, 1, 3});
    auto& blood = bloodObject.AddComponent<ParticleSystem>();
    blood.main.startColor = {0.62f, 0.04f, 0.06f, 1};
    blood.main.startSize = 0.4f;
    blood.main.startSpeed = 2;
    blood.main.startLifetime = 100;
    blood.emission.rateOverTime = 0;
    blood.emission.bursts = {ParticleSystem::Burst{0, 40, 1, 0.01f}};
    bloodObject.AddComponent<ParticleSystemRenderer>();

    // The level screen.
    GameObject& screen = world.CreateGameObject("screen");
    screen.AddComponent<Canvas>();
    auto& scaler = screen.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    auto& label = UiRect(world, screen.transform(), {0.5f, 1}, {0, -200}, {600, 120})
                      .gameObject()
                      .AddComponent<Text>();
    label.SetText("Level 12");
    label.SetFontSize(80);
    label.SetAlignment(TextAnchor::MiddleCenter);
    auto& sliderRect = UiRect(world, screen.transform(), {0.5f, 1}, {0, -320}, {700, 40});
    sliderRect.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0.5f});
    auto& fill = UiRect(world, sliderRect.transform(), {0, 0}, {0, 0}, {0, 0});
    fill.SetAnchorMax({1, 1});
    fill.gameObject().AddComponent<Image>().SetColor({0.3f, 0.9f, 0.4f, 1});
    auto& slider = sliderRect.gameObject().AddComponent<Slider>();
    slider.SetFillRect(&fill);
    slider.SetValue(0.6f);
    auto& fps = UiRect(world, screen.transform(), {0, 1}, {160, -80}, {300, 120})
                    .gameObject()
                    .AddComponent<Text>();
    fps.SetText("AVG: 60.0\nSPK: 58.2\n643x1393 dpi=250");
    fps.SetFontSize(24);
    return bullets;
}

// A hidden offscreen window of the phone's size, or null (the benchmark then says why).
Window* OpenPhoneWindow(benchmark::State& state) {
    Window::Options options;
    options.offscreen = true;
    options.hidden = true;
    options.vsync = false;
    options.width = 1080;
    options.height = 2340;
    try {
        return &Window::Open(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// One frame as the game shows it: the busiest level at the display resolution the
// resolution tuning picks for a 1080 × 2340 screen at 420 dpi and a target of 250 dpi
// (643 × 1393), with the preset it picks for that (2048 shadow map, no anti-aliasing),
// presented into the phone-sized 1080 × 2340 framebuffer and swapped, as the game's
// presenter does each frame. Argument "moving": 0, a still frame (the player drawing a
// stroke); 1, the bullets fly a little each frame (the turn being played), so their
// shadows change every frame.
void FrameAsTheGameShowsIt(benchmark::State& state) {
    Window* window = OpenPhoneWindow(state);
    if (!window) return;
    Screen::SetSize(1080, 2340);
    Screen::SetResolution(643, 1393, true);
    QualitySettings::SetPresets({std::make_shared<RenderPreset>("Medium", 2048)});
    const bool moving = state.range(0) != 0;
    {
        World world;
        const std::vector<Transform*> bullets = BuildLevel(world);
        FrameRenderer renderer;
        auto frame = [&] {
            if (moving)
                for (Transform* bullet : bullets) {
                    Vector3 at = bullet->position();
                    at.z = at.z > 9 ? -9 : at.z + 0.1f;
                    bullet->SetPosition(at);
                }
            world.Step();
            renderer.Render(world);
            const Rect shown = window->PresentRect(Screen::width(), Screen::height());
            renderer.Present(0, window->drawableWidth(), window->drawableHeight(), shown);
            window->Swap();
        };
        for (int i = 0; i < 3; ++i) frame();  // settle: uploads, glyphs, targets
        glFinish();
        const double cpuStart = ProcessCpuSeconds();
        for (auto _ : state) {
            frame();
            glFinish();
        }
        state.counters["cpu ms, all threads"] =
            (ProcessCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["shadow draws"] = renderer.stats().shadowDrawCalls;
        state.counters["shadow map"] = renderer.shadowMapResolution();
        state.counters["scene pixels"] = renderer.sceneWidth() * renderer.sceneHeight();
        if (const char* png = std::getenv("GFX_BENCH_PNG")) WritePng(png, renderer.ReadDisplay());
    }
    QualitySettings::Reset();
    Screen::Reset();
}

void FrameAtPreset(benchmark::State& state) {
    if (!OpenPhoneWindow(state)) return;
    Screen::SetSize(1080, 2340);
    auto preset = std::make_shared<RenderPreset>("bench", static_cast<int>(state.range(1)));
    preset->SetMsaaSampleCount(static_cast<int>(state.range(0)));
    QualitySettings::SetPresets({preset});
    {
        World world;
        BuildLevel(world);
        FrameRenderer renderer;
        for (int i = 0; i < 3; ++i) {  // settle: uploads, glyphs, targets
            world.Step();
            renderer.Render(world);
        }
        glFinish();
        const double cpuStart = ProcessCpuSeconds();
        for (auto _ : state) {
            world.Step();
            renderer.Render(world);
            glFinish();
        }
        // The work of every thread, llvmpipe's rasterisers included: what a frame costs
        // whatever else the machine is busy with, where real time also shows the waiting.
        state.counters["cpu ms, all threads"] =
            (ProcessCpuSeconds() - cpuStart) * 1000 / static_cast<double>(state.iterations());
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["shadow draws"] = renderer.stats().shadowDrawCalls;
        state.counters["triangles"] = renderer.stats().triangles;
        if (const char* png = std::getenv("GFX_BENCH_PNG")) WritePng(png, renderer.ReadDisplay());
    }
    QualitySettings::Reset();
    Screen::Reset();
}

}  // namespace

BENCHMARK(FrameAsTheGameShowsIt)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("moving")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK(FrameAtPreset)
    ->ArgsProduct({{1, 2, 4}, {1024, 2048, 4096}})
    ->ArgNames({"msaa", "shadow"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
