// A count of changes to what the UI layout reads besides transforms and the screen:
// rectangle, layout group, layout element, canvas and scaler settings. A canvas whose
// tree, screen and these settings are as they were after a layout that changed nothing
// needs no layout; the event system then leaves it alone for the frame.
#pragma once

#include <cstdint>

namespace Engine {

class LayoutInputs {
public:
    static std::uint64_t version() { return version_; }
    static void Changed() { ++version_; }
    // Counts a change only when the value differs (exactly).
    template <typename T>
    static void Set(T& field, const T& value) {
        if (!(field.x == value.x && field.y == value.y)) ++version_;
        field = value;
    }
    template <typename T>
    static void SetPlain(T& field, const T& value) {
        if (!(field == value)) ++version_;
        field = value;
    }

private:
    static inline std::uint64_t version_ = 0;
};

}  // namespace Engine
