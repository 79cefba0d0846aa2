// Where content sits in a rectangle: texts in their box, children in a layout group.
#pragma once

namespace Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The anchor as fractions of the box: x 0 left to 1 right, y 0 bottom to 1 top.
inline float TextAnchorX(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
inline float TextAnchorY(TextAnchor a) {
    return 1.0f - static_cast<int>(a) / 3 * 0.5f;
}

}  // namespace Engine
