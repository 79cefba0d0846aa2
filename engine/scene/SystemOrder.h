// The frame's systems, in the order their hooks run within each phase of a frame (see
// World.h for the phases). This list is the order: a system names its place with
// `static constexpr SystemPlace place`, and the world keeps its systems sorted by it
// however and whenever they are made (on first use or added by the host).
//
//   phase        systems with a hook there, in this order
//   input        Input, Ui
//   fixed step   Animation (AnimatePhysics animators), then Physics (step, triggers)
//   animation    Animation (the other animators), then Rendering (trails, particles)
//   render       Ui (canvases laid out), then Presenter (the frame drawn)
//   end of frame Audio, then Presenter (the frame shown)
#pragma once

#include <cstdint>

namespace Engine {

enum class SystemPlace : std::uint8_t {
    Input,      // pointer, touches and window events, read first
    Ui,         // the event system: what the pointer is over; canvas layout
    Animation,  // animators move transforms before physics and drawing read them
    Physics,    // the fixed step and its trigger callbacks
    Rendering,  // what there is to draw; trails and particle effects follow their objects
    Cameras,    // the cameras in the scene (no hooks)
    Audio,      // sources and the listener follow their objects
    Presenter,  // draws and shows the frame, last
};

}  // namespace Engine
