/*
 * Size, density and the full-screen flag live in one record held by the current engine context;
 * getters read it, and setters check their arguments before overwriting it.
 */
#include "engine/core/Screen.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {

constexpr Screen::Resolution kHeadlessSize{1080, 2340};
constexpr float kHeadlessDpi = 420.0f;

struct ScreenState {
    Screen::Resolution size = kHeadlessSize;
    float dpi = kHeadlessDpi;
    bool fullScreen = false;
};

ScreenState& State() {
    return EngineContext::Current().Part<ScreenState>();
}

void CheckSize(int width, int height, const char* who) {
    if (width <= 0 || height <= 0) throw std::invalid_argument(std::string(who) + ": size must be positive");
}

}  // namespace

int Screen::width() {
    return State().size.width;
}
int Screen::height() {
    return State().size.height;
}
float Screen::dpi() {
    return State().dpi;
}

// Leaves the full-screen flag as it was; only SetResolution and Reset change that.
void Screen::SetSize(int width, int height) {
    CheckSize(width, height, "Screen::SetSize");
    State().size = {width, height};
}

void Screen::SetDpi(float dpi) {
    // Infinity would pass the > 0 test, so isfinite has to turn it away; NaN fails both.
    if (!(std::isfinite(dpi) && dpi > 0)) throw std::invalid_argument("Screen::SetDpi: density must be positive");
    State().dpi = dpi;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
    // Checked before any write, so a throw leaves the old size and flag in place.
    CheckSize(width, height, "Screen::SetResolution");
    State().size = {width, height};
    State().fullScreen = fullscreen;
}

Screen::Resolution Screen::currentResolution() {
    return State().size;
}

bool Screen::fullScreen() {
    return State().fullScreen;
}

void Screen::Reset() {
    // The member initialisers supply the defaults, so a field added with one is reset too.
    State() = ScreenState{};
}

}  // namespace Engine
