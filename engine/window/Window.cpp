/*
 * Makes the process's one SDL window with its OpenGL context and stands between SDL and the
 * engine. Construction runs in a fixed order: hints, video subsystem, window, context, swap
 * interval. PumpEvents then drains SDL's queue, turning window events into the two flags behind
 * the pause state and passing the others to FeedPointer. That maps positions through the same
 * PresentRect that places the picture, so a click lands on the pixel seen under it. All of this
 * relies on the sizes SDL reports at the moment of the call, so a resize needs no handling here.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>
// Only the context's own strings are read here; the renderer's GL layer sits above.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <emscripten/html5.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {

Window* instance = nullptr;  // never deleted: see the header

// The window's size on a desktop: the picture's shape, as large as fits the usable area.
[[maybe_unused]] void FitToDesktop(int& width, int& height) {
    // Only display 0 is asked. If its bounds can't be had, the size stays as it was. The 1.0 in
    // the minimum means a picture is shrunk but never enlarged: 1080 x 2340 on a usable 1920 x
    // 1040 gives min(1, 1.69, 0.4), so 432 x 936.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Leave room for the title bar and the desktop's own bars.
    const double scale = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.9 / height});
    width = std::max(1, static_cast<int>(std::lround(width * scale)));
    height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

SDL_GLContext MakeContext(SDL_Window* window) {
    // Desktop GL 3.3 core first; GLES 3 where that is all there is.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) return context;
    // SDL keeps attributes from the failed attempt, so profile, major and minor version are all
    // set again; a leftover minor version of 3 would ask for GLES 3.3. A null result here is left
    // for the constructor to report.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    return SDL_GL_CreateContext(window);
}

// SDL numbers the middle button before the right one, while the input system is fed left 0, right
// 1, middle 2. Other buttons give -1, which FeedPointer drops.
int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

Window& Window::Open(const Options& options) {
    // If the constructor throws, the pointer is still null, so a later call tries again with its
    // own options.
    if (!instance) instance = new Window(options);
    return *instance;
}

Window* Window::Current() {
    return instance;
}

Window::Window(const Options& options) : offscreen_(options.offscreen) {
    if (options.width <= 0 || options.height <= 0) throw Exception("Window: size must be positive");
    // SDL picks its video driver when the subsystem starts, so this must come before
    // SDL_InitSubSystem. The override priority also beats a driver named in the environment.
    if (options.offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Touches arrive as touches only; the input system makes the primary pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw Exception(std::string("Window: cannot start SDL video: ") + SDL_GetError());

    int width = options.width;
    int height = options.height;
#ifdef __EMSCRIPTEN__
    // In a page the window is the canvas, measured in CSS pixels: the picture's pixels
    // are its device pixels.
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    // With a device pixel ratio of 3, 1080 x 2340 becomes a canvas of 360 x 780 CSS pixels.
    width = std::max(1, static_cast<int>(std::lround(width / ratio)));
    height = std::max(1, static_cast<int>(std::lround(height / ratio)));
#else
    // An offscreen or hidden window needn't fit a desktop, so it is requested at exactly the size
    // given.
    if (!options.offscreen && !options.hidden) FitToDesktop(width, height);
#endif

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own targets
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // High DPI lets the drawable have more pixels than the window has units, which is why pointer
    // mapping takes both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden || options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) throw Exception(std::string("Window: cannot make a window: ") + SDL_GetError());
    context_ = MakeContext(window_);
    if (!context_) {
        // The message is copied first, because SDL_DestroyWindow may replace SDL's stored error.
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        throw Exception("Window: cannot make an OpenGL 3.3 or GLES 3 context: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // An offscreen window asks for interval 0 even when vsync is set, as there is no display to
    // wait for.
    if (SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0) != 0 && options.vsync)
        Debug::LogWarning("Window: no vertical sync");
    Debug::Log(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
               ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
               std::to_string(drawableWidth()) + "x" + std::to_string(drawableHeight()));
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Rect Window::PresentRect(int screenWidth, int screenHeight) const {
    const float dw = static_cast<float>(drawableWidth());
    const float dh = static_cast<float>(drawableHeight());
    // The tighter axis sets the scale. A 1080 x 2340 screen in a 1920 x 1080 drawable gets
    // min(1.78, 0.46), so a picture of 498 x 1080 placed at x = 711, y = 0.
    const float scale =
        std::min(dw / static_cast<float>(screenWidth), dh / static_cast<float>(screenHeight));
    const float w = std::round(screenWidth * scale);
    const float h = std::round(screenHeight * scale);
    return {std::floor((dw - w) * 0.5f), std::floor((dh - h) * 0.5f), w, h};
}

Vector2 Window::WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 drawableSize,
                               Rect present, Vector2 screenSize) {
    // Window units become drawable pixels, with y flipped, then a fraction of the picture. With a
    // 960 x 540 window, a 1920 x 1080 drawable and the picture at (711, 0, 498, 1080), point (480,
    // 135) becomes (960, 810), then (540, 1755) on a 1080 x 2340 screen. Nothing is clamped:
    // points on the black bars fall outside the screen's range.
    const float dx = windowPoint.x * drawableSize.x / windowSize.x;
    const float dy = drawableSize.y - windowPoint.y * drawableSize.y / windowSize.y;
    return {(dx - present.x) / present.width * screenSize.x,
            (dy - present.y) / present.height * screenSize.y};
}

void Window::FeedPointer(World& world, const SDL_Event& event) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // At least 1, since WindowToScreen divides by the window size.
    const Vector2 windowSize{static_cast<float>(std::max(ww, 1)),
                             static_cast<float>(std::max(wh, 1))};
    const Vector2 drawable{static_cast<float>(drawableWidth()),
                           static_cast<float>(drawableHeight())};
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Rect present = PresentRect(Screen::width(), Screen::height());
    auto map = [&](float x, float y) {
        return WindowToScreen({x, y}, windowSize, drawable, present, screen);
    };
    InputSystem& input = world.System<InputSystem>();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL made from a touch are skipped, or one touch would be fed
            // twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            if (const int button = ButtonIndex(event.button.button); button >= 0)
                input.FeedMouseButton(
                    button, event.type == SDL_MOUSEBUTTONDOWN,
                    map(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            input.FeedMouseMotion(
                map(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window.
            const Vector2 p = map(event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y);
            const int finger = static_cast<int>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN)
                input.FeedTouchDown(finger, p);
            else if (event.type == SDL_FINGERMOTION)
                input.FeedTouchMove(finger, p);
            else
                input.FeedTouchUp(finger, p);
            return;
        }
        default:
            return;
    }
}

// Works from both flags together, so a restored window stays paused until focus is back too.
void Window::UpdatePause(World& world) {
    Application::SetFocused(focused_ && !minimized_);
    world.SetApplicationPaused(!focused_ || minimized_);
}

void Window::PumpEvents(World& world, int waitMilliseconds) {
    SDL_Event event;
    bool any = SDL_PollEvent(&event) != 0;
    // Sleeps only when nothing was pending; an event that ends the wait is handled first in the
    // loop below.
    if (!any && minimized_ && waitMilliseconds > 0)
        any = SDL_WaitEventTimeout(&event, waitMilliseconds) != 0;
    for (; any; any = SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        Application::Quit();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized_ = false;
                        break;
                    default:
                        break;
                }
                UpdatePause(world);
                break;
            default:
                FeedPointer(world, event);
                break;
        }
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace Engine
