// The screen: size in pixels, density in dots per inch, and the display resolution the
// game asked for. Headless runs set the size and density; without a display the screen
// is 1080 x 2340 pixels at 420 dpi. Main thread only.
#pragma once

namespace Engine {

class Screen {
public:
    struct Resolution {
        int width = 0;
        int height = 0;
        bool operator==(const Resolution&) const = default;
    };

    // The current size in pixels: the window's size, or the resolution last set.
    static int width();
    static int height();
    static float dpi();

    // The platform's screen size and density (window layer or headless options). Sizes
    // must be positive and the density positive and finite (std::invalid_argument).
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);

    // Changes the display resolution; width() and height() report it from now on.
    static void SetResolution(int width, int height, bool fullscreen);
    static Resolution currentResolution();
    static bool fullScreen();

    // Back to the headless defaults (tests).
    static void Reset();
};

}  // namespace Engine
