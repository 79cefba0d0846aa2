// Sizes an orthographic camera so that a reference screen (pixels, at a number of pixels
// per world unit) fits the actual screen shape: its height, its width, or both kept in
// view. Orthographic size = half the visible height in world units.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class CameraSizeUpdater : public Engine::Component {
public:
    // Which reference dimension stays visible: Both keeps the whole reference area.
    enum class BaseType { Both = 0, Width = 1, Height = 2 };

    Engine::Ref<Engine::Camera> _camera;  // the camera on this object when unset
    BaseType _baseType = BaseType::Both;
    float _baseWidth = 1280;              // pixels
    float _baseHeight = 1920;             // pixels
    float _pixelPerUnit = 100;
    bool _isAlwaysUpdate = false;         // recompute every frame
    float _currentAspect = 0;             // height / width last applied

    // Sets the camera's size for the screen's current shape; does nothing while the shape
    // (height / width) is the one last applied. No camera throws Engine::Exception.
    void UpdateOrthographicSize();

protected:
    void Awake() override { UpdateOrthographicSize(); }
    void Update() override {
        if (_isAlwaysUpdate) UpdateOrthographicSize();
    }
};
