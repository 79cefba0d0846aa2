// The game's window and its OpenGL context (3.3 core, through SDL2 and libepoxy). One
// per process: Open makes it on first use and later calls get the same one. It stays
// until the process ends — closing the display connection gains nothing at exit, and
// the GL driver does not release everything it took when it is torn down.
//
// Portrait by default: the size asked for (the phone's 1080 × 2340) is scaled down to
// fit the desktop, keeping its shape, and the window can be resized. With `offscreen`
// (SDL's offscreen video driver, no display needed) or `hidden`, nothing is shown. In a
// browser page the window is the page's canvas, the size asked for in its device pixels.
//
// Events are read by PumpEvents and handed on: the mouse and touches to the world's
// input system in screen pixels (origin bottom-left, the display resolution of Screen,
// through the rectangle the picture is shown in), losing focus or being minimised to
// World::SetApplicationPaused(true) and getting both back to false, and a close
// request to Application::Quit().
#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

struct SDL_Window;
union SDL_Event;

namespace Engine {

class World;

class Window {
public:
    struct Options {
        std::string title = "Inkblade";
        int width = 1080;  // the size the picture is made for, in pixels
        int height = 2340;
        bool offscreen = false;  // SDL's offscreen driver: no window on any display
        bool hidden = false;     // a real window that is never shown (tests)
        bool vsync = true;
    };

    // The process's window, made with `options` on first use (later calls return it and
    // ignore their options). Throws Engine::Exception when SDL or the GL context fails.
    static Window& Open(const Options& options);
    // The window if one was opened, else null.
    static Window* Current();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable size in pixels (the default framebuffer).
    int drawableWidth() const;
    int drawableHeight() const;
    bool offscreen() const { return offscreen_; }

    // Where the picture goes in the drawable, in pixels from the bottom-left: the largest
    // rectangle of the screen's shape that fits, centred (the rest stays black).
    Rect PresentRect(int screenWidth, int screenHeight) const;

    // Reads every pending event and hands it on (see the top). When `wait` is set and the
    // window is minimised, sleeps up to that long for an event so a hidden game does not spin.
    void PumpEvents(World& world, int waitMilliseconds = 0);
    bool minimized() const { return minimized_; }
    bool focused() const { return focused_; }

    // Shows the default framebuffer's new picture.
    void Swap();

    SDL_Window* native() const { return window_; }

    // Window pixels (origin top-left, SDL's window coordinates) to screen pixels of a
    // screen of the given size shown in `present` (drawable pixels, origin bottom-left).
    static Vector2 WindowToScreen(Vector2 windowPoint, Vector2 windowSize, Vector2 drawableSize,
                                  Rect present, Vector2 screenSize);

private:
    explicit Window(const Options& options);
    void FeedPointer(World& world, const SDL_Event& event);
    void UpdatePause(World& world);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool minimized_ = false;
    bool focused_ = true;
};

}  // namespace Engine
