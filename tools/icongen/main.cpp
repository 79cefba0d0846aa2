// Draws the game's icon: a dark ink tile, the path the player draws curving up from the
// hero, and the blade at its end. Pure geometry with 4x4 supersampling, written as a PNG.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gfx/PixelImage.h"

namespace {

struct Rgb {
    float r, g, b;
};

struct Point {
    float x, y;
};

Point Lerp(Point a, Point b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The drawn path: a quadratic curve in the tile's unit square (y down).
Point PathAt(float t) {
    const Point a{0.24f, 0.78f}, control{0.30f, 0.30f}, b{0.70f, 0.34f};
    return Lerp(Lerp(a, control, t), Lerp(control, b, t), t);
}

float SegmentDistance(Point p, Point a, Point b, float& along) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    along = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(p.x - (a.x + dx * along), p.y - (a.y + dy * along));
}

bool InsideRoundedSquare(Point p, float radius) {
    const float qx = std::max(std::abs(p.x - 0.5f) - (0.5f - radius), 0.f);
    const float qy = std::max(std::abs(p.y - 0.5f) - (0.5f - radius), 0.f);
    return qx * qx + qy * qy <= radius * radius;
}

bool InsideTriangle(Point p, Point a, Point b, Point c) {
    auto side = [](Point p0, Point p1, Point p2) {
        return (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// The colour at one sample, or no cover (alpha 0) outside the tile.
bool Shade(Point p, Rgb& out) {
    if (!InsideRoundedSquare(p, 0.18f)) return false;
    out = {0.10f + 0.08f * (1 - p.y), 0.12f + 0.06f * (1 - p.y), 0.24f + 0.10f * (1 - p.y)};

    // The path, thinning towards its end as the stamina runs out.
    constexpr int Pieces = 48;
    for (int i = 0; i < Pieces; ++i) {
        float along = 0;
        const float t0 = static_cast<float>(i) / Pieces, t1 = static_cast<float>(i + 1) / Pieces;
        const float d = SegmentDistance(p, PathAt(t0), PathAt(t1), along);
        const float t = t0 + (t1 - t0) * along;
        if (d < 0.045f * (1 - 0.6f * t)) out = {0.93f, 0.95f, 0.98f};
    }

    // The blade: a long narrow wedge past the path's end, steel with a bright edge.
    const Point hilt{0.70f, 0.34f}, tip{0.88f, 0.12f};
    const Point across{0.035f, 0.03f};
    const Point left{hilt.x - across.x, hilt.y - across.y},
        right{hilt.x + across.x, hilt.y + across.y};
    if (InsideTriangle(p, left, right, tip))
        out = p.x - p.y < hilt.x - hilt.y ? Rgb{0.55f, 0.85f, 1.0f} : Rgb{0.80f, 0.93f, 1.0f};
    float along = 0;
    if (SegmentDistance(p, {hilt.x - 0.06f, hilt.y - 0.05f}, {hilt.x + 0.06f, hilt.y + 0.05f},
                        along) < 0.018f)
        out = {0.98f, 0.70f, 0.20f};  // the guard

    // The hero where the path begins.
    if (std::hypot(p.x - 0.24f, p.y - 0.78f) < 0.085f) out = {1.0f, 0.55f, 0.15f};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: icongen OUT.png [SIZE]\n", stderr);
        return 2;
    }
    const int size = argc == 3 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 4096) {
        std::fputs("icongen: SIZE must be from 16 to 4096\n", stderr);
        return 2;
    }
    constexpr int Samples = 4;
    Engine::PixelImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const Point p{(x + (sx + 0.5f) / Samples) / size,
                                  (y + (sy + 0.5f) / Samples) / size};
                    Rgb c{};
                    if (!Shade(p, c)) continue;
                    r += c.r, g += c.g, b += c.b, covered += 1;
                }
            }
            if (covered == 0) continue;
            auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
            };
            image.SetPixel(x, y,
                           {byte(r / covered), byte(g / covered), byte(b / covered),
                            byte(covered / (Samples * Samples))});
        }
    }
    return Engine::WritePng(argv[1], image) ? 0 : 1;
}
