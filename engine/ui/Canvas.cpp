/*
 * Works out a canvas's scale, size and pose from its render mode, camera and scaler, and keeps it
 * registered with the EventSystem while enabled. pixelRect gives the area in pixels, ScreenSize
 * divides it by scaleFactor, and PlaceOnScreen writes the result to the RectTransform and the
 * Transform. The setters go through LayoutInputs, whose version is one part of the stamp built by
 * CurrentLayoutStamp.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Camera* Canvas::worldCamera() const {
    return worldCamera_.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    // Reported on each call, also when the camera is the one already set.
    LayoutInputs::Changed();
}

void Canvas::SetPlaneDistance(float distance) {
    // The negated comparison refuses NaN as well as zero and negatives; isfinite then refuses
    // infinity.
    if (!(distance > 0) || !std::isfinite(distance))
        throw Exception("Canvas: planeDistance must be positive");
    LayoutInputs::SetPlain(planeDistance_, distance);
}

float Canvas::scaleFactor() const {
    if (isScreenSpace())
        if (auto* scaler = Linked().scaler; scaler && scaler->enabled()) {
            const Rect area = pixelRect();
            return scaler->ScaleFactorFor(area.size());
        }
    return scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // Zero must not get in, as ScreenSize divides by this factor.
    if (!(factor > 0) || !std::isfinite(factor))
        throw Exception("Canvas: scaleFactor must be positive");
    LayoutInputs::SetPlain(scaleFactor_, factor);
}

Camera* Canvas::eventCamera() const {
    if (isOverlay()) return nullptr;
    // Camera mode without a camera has already returned null as an overlay, so the main camera is
    // a fallback for world space only.
    if (Camera* camera = worldCamera()) return camera;
    return Camera::main();
}

bool Canvas::isOverlay() const {
    return renderMode_ == RenderMode::ScreenSpaceOverlay ||
           (renderMode_ == RenderMode::ScreenSpaceCamera && !worldCamera_);
}

bool Canvas::isRootCanvas() const {
    return Linked().root;
}

const Canvas::Links& Canvas::Linked() const {
    // One shape version serves both look-ups. Whether the scaler is enabled is not kept here, so
    // scaleFactor asks it each time.
    if (links_.shape != GameObject::ShapeVersion()) {
        Transform* parent = transform().parent();
        links_.root = !parent || !parent->gameObject().GetComponentInParent<Canvas>();
        links_.scaler = GetComponent<CanvasScaler>();
        links_.shape = GameObject::ShapeVersion();
    }
    return links_;
}

Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes on past the first canvas found, so the topmost one wins however deeply canvases are
    // nested.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return *root;
}

Rect Canvas::pixelRect() const {
    if (renderMode_ == RenderMode::ScreenSpaceCamera)
        if (Camera* camera = worldCamera()) return camera->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

RectTransform& Canvas::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Vector2 Canvas::ScreenSize() const {
    // An area of 1920 x 1080 pixels at factor 2 gives 960 x 540 canvas units.
    return pixelRect().size() / scaleFactor();
}

void Canvas::PlaceOnScreen() {
    RectTransform& rect = rectTransform();
    const float scale = scaleFactor();
    const Vector2 size = ScreenSize();
    rect.anchorMin_ = rect.anchorMax_ = Vector2::zero;
    rect.pivot_ = Vector2{0.5f, 0.5f};
    rect.sizeDelta_ = size;
    Transform& t = transform();
    Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    // Reached by overlays and by camera mode without a camera.
    if (!camera) {
        // Overlay space is the screen's pixels: the canvas's centre at the screen's.
        const Rect area = pixelRect();
        const Vector3 centre{area.center().x, area.center().y, 0};
        const Vector3 scales{scale, scale, scale};
        // Written only when it differs, so that a settled canvas reads as unchanged.
        auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        const Quaternion q = t.localRotation();
        // Local values equal world ones only without a parent, so a canvas under a parent is
        // written every time.
        if (!t.parent() && same(t.localPosition(), centre) && same(t.localScale(), scales) &&
            q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1)
            return;
        t.SetPositionAndRotation(centre, Quaternion::identity);
        t.SetLocalScale(scales);
        return;
    }
    // In front of the camera, scaled so that the canvas's height fills the view there.
    const Transform& eye = camera->transform();
    // Height of the view at planeDistance_: with a 60 degree field of view and distance 100 it is
    // 2 * 100 * tan(30°), about 115.5 world units; an orthographic size of 5 gives 10 at any
    // distance.
    const float viewHeight =
        camera->orthographic()
            ? 2 * camera->orthographicSize()
            : 2 * planeDistance_ * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
    // Only the height is matched, 115.5 / 1080 being about 0.107 per unit; the width fits as far
    // as the camera's aspect agrees with pixelRect.
    const float worldPerUnit = viewHeight / size.y;
    t.SetPositionAndRotation(eye.position() + eye.forward() * planeDistance_, eye.rotation());
    t.SetLocalScale(Vector3{worldPerUnit, worldPerUnit, worldPerUnit});
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
    system_ = &world().System<EventSystem>();
    system_->AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Null until the first OnEnable.
    if (system_) system_->RemoveCanvas(*this);
}

namespace {

// Takes the maximum over the whole subtree, so versions 4, 9 and 7 give 9; a change shows only if
// it lifts some version above that.
std::uint64_t NewestBelow(const Transform& t) {
    std::uint64_t newest = t.version();
    for (const Transform* child : t.Children()) newest = std::max(newest, NewestBelow(*child));
    return newest;
}

}  // namespace

Canvas::LayoutStamp Canvas::CurrentLayoutStamp() const {
    // A canvas placed by a camera follows settings of the camera's not counted here.
    if (renderMode_ == RenderMode::ScreenSpaceCamera && worldCamera()) return {};
    return {true,
            std::max(transform().worldVersion(), NewestBelow(transform())),
            GameObject::ShapeVersion(),
            LayoutInputs::version(),
            Screen::width(),
            Screen::height(),
            Screen::dpi()};
}

void Canvas::ForceUpdateCanvases() {
    // Does nothing when there is no current EventSystem.
    if (EventSystem* system = EventSystem::current()) system->UpdateCanvases();
}

}  // namespace Engine
