/*
 * Converts the screen's height / width into an orthographic size, at Awake and, if asked, every
 * frame.
 */
#include "game/CameraSizeUpdater.h"

#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"

void CameraSizeUpdater::UpdateOrthographicSize() {
    const float aspect = static_cast<float>(Engine::Screen::height()) / static_cast<float>(Engine::Screen::width());
    if (Engine::Mathf::Approximately(aspect, _currentAspect)) return;

    if (!_camera) _camera = GetComponent<Engine::Camera>();
    if (!_camera) throw Engine::Exception("CameraSizeUpdater: no camera to size");
    // Stored only once a camera is found, so a call that threw is not skipped next time.
    _currentAspect = aspect;

    const float baseSize = _baseHeight / _pixelPerUnit * 0.5f;
    const float baseAspect = _baseHeight / _baseWidth;
    // With the defaults baseSize is 9.6 and baseAspect 1.5; a screen of aspect 2 gives 12.8, which
    // keeps the half width at 6.4.
    const float widthFit = baseSize * (aspect / baseAspect);
    float size = baseSize;
    switch (_baseType) {
        case BaseType::Height: size = baseSize; break;
        case BaseType::Width: size = widthFit; break;
        // A screen at least as tall as the reference keeps its width, a wider one its height.
        case BaseType::Both: size = baseAspect <= aspect ? widthFit : baseSize; break;
    }
    _camera->SetOrthographicSize(size);
}
