/*
 * Builds a scene node around a transform it makes for itself, and sends later components through
 * one path, Attach, which records type row and owner before the world hears of them. Activity and
 * component changes raise the shared shape version first and call the world second, so whatever
 * the world runs in response finds no stale cached look-ups.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/scene/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name) : world_(&world) {
    SetName(std::move(name));
    // Placed by hand: Attach refuses transforms and itself reads transform_.
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->MarkAwake();  // a transform is awake from the start
    t->typeRow_ = ComponentType::RowOf(*t);
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31");
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    // The walk starts at this object's own transform, so its own flag counts too.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ShapeChanged();  // activity decides what layouts and look-ups below it see
    world_->RefreshActivation(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The transform test below reads this row through As. Both checks come before the list
    // changes, so a throw frees the component and leaves the object as it was.
    component->typeRow_ = ComponentType::RowOf(*component);
    if (As<Transform>(*component)) throw std::logic_error("a game object has one transform");
    if (IsGone(*transform_)) throw std::logic_error("a destroyed game object takes no components");
    component->gameObject_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    ShapeChanged();
    world_->OnComponentAdded(ref);
}

bool GameObject::IsGone(const Component& c) {
    return c.destroyed();
}

int GameObject::ChildCount() const { return transform_->childCount(); }
GameObject& GameObject::ChildObject(int index) const { return transform_->GetChild(index).gameObject(); }
GameObject* GameObject::ParentObject() const {
    return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

}  // namespace Engine
