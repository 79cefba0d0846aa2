#include "engine/core/Screen.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

constexpr Screen::Resolution kHeadlessSize{1080, 2340};
constexpr float kHeadlessDpi = 420.0f;

struct ScreenState {
    Screen::Resolution size = kHeadlessSize;
    float dpi = kHeadlessDpi;
    bool fullScreen = false;
};

ScreenState state;

void CheckSize(int width, int height, const char* who) {
    if (width <= 0 || height <= 0) throw std::invalid_argument(std::string(who) + ": size must be positive");
}

}  // namespace

int Screen::width() { return state.size.width; }
int Screen::height() { return state.size.height; }
float Screen::dpi() { return state.dpi; }

void Screen::SetSize(int width, int height) {
    CheckSize(width, height, "Screen::SetSize");
    state.size = {width, height};
}

void Screen::SetDpi(float dpi) {
    if (!(std::isfinite(dpi) && dpi > 0)) throw std::invalid_argument("Screen::SetDpi: density must be positive");
    state.dpi = dpi;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
    CheckSize(width, height, "Screen::SetResolution");
    state.size = {width, height};
    state.fullScreen = fullscreen;
}

Screen::Resolution Screen::currentResolution() { return state.size; }

bool Screen::fullScreen() { return state.fullScreen; }

void Screen::Reset() { state = ScreenState{}; }

}  // namespace Engine
