// Shared pieces of the renderer's image tests: a world with a renderer on the process's
// hidden GL context (SDL's offscreen driver on llvmpipe), skipped with a clear message
// where no context can be made, and helpers to build small scenes and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Screen.h"
#include "engine/gfx/FrameRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/window/Window.h"
#include "support/WorldFixture.h"

namespace Testing {

class GfxFixture : public WorldFixture {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 200;

    void SetUp() override {
        try {
            Engine::Window::Options options;
            options.offscreen = true;
            options.hidden = true;
            options.vsync = false;
            options.width = 64;
            options.height = 64;
            Engine::Window::Open(options);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no GL context on this machine (SDL offscreen driver): " << e.what();
        }
        Engine::Screen::SetSize(kWidth, kHeight);
        renderer_ = std::make_unique<Engine::FrameRenderer>();
    }
    void TearDown() override {
        renderer_.reset();
        WorldFixture::TearDown();
    }

    Engine::FrameRenderer& renderer() { return *renderer_; }

    // One frame stepped and drawn; the display image.
    Engine::PixelImage Draw() {
        world().Step();
        renderer_->Render(world());
        return renderer_->ReadDisplay();
    }

    // An orthographic camera at z = -10 looking along +z, 10 world units tall, black behind.
    Engine::Camera& MakeCamera(float size = 5) {
        auto& go = Create("camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition({0, 0, -10});
        auto& camera = go.AddComponent<Engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(size);
        camera.SetClearFlags(Engine::Camera::ClearFlags::SolidColor);
        camera.SetBackgroundColor(Engine::Color::black);
        return camera;
    }

    static std::shared_ptr<Engine::Material> Unlit(Engine::Color color) {
        auto material = std::make_shared<Engine::Material>("Unlit");
        material->SetColor(color);
        return material;
    }

    // A primitive with a shared material, at `position` with `scale`.
    Engine::MeshRenderer& MakeBody(Engine::PrimitiveType type, Engine::Vector3 position,
                                   Engine::Vector3 scale,
                                   std::shared_ptr<Engine::Material> material,
                                   const char* name = "body") {
        auto& go = Create(name);
        go.transform().SetPosition(position);
        go.transform().SetLocalScale(scale);
        go.AddComponent<Engine::MeshFilter>().SetSharedMesh(Engine::Mesh::Primitive(type));
        auto& r = go.AddComponent<Engine::MeshRenderer>();
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    // The display pixel under world point (x, y) seen by MakeCamera(size).
    static Engine::Color32 At(const Engine::PixelImage& image, float x, float y, float size = 5) {
        const float pixelsPerUnit = kHeight / (2 * size);
        const int px = static_cast<int>(kWidth / 2 + x * pixelsPerUnit);
        const int py = static_cast<int>(kHeight / 2 - y * pixelsPerUnit);
        return image.Pixel(px, py);
    }

private:
    std::unique_ptr<Engine::FrameRenderer> renderer_;
};

// Whether two colours agree within `tolerance` per channel (0 … 255).
inline bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string Show(Engine::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

}  // namespace Testing
