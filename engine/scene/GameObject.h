// A game object: a named node of the scene with a tag, a layer (0–31), an active flag,
// a transform, and the components attached to it. The world owns every game object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"

namespace Engine {

class Component;
class Transform;
class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    Transform& transform() const { return *transform_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // Adds a component made elsewhere (the template loader's registry).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(*c); t && !IsGone(*c)) return t;
        return nullptr;
    }
    // The component as a T, or null: a read of the component type table.
    template <typename T>
    static T* As(Component& c);
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // Calls visit(t) for each component of type T in order, making no list: for the
    // per-frame walks. Components that visit adds are visited too.
    template <typename T, typename F>
    void ForEachComponent(F&& visit) const {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* t = As<T>(*components_[i]); t && !IsGone(*components_[i])) visit(*t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& go) {
            if (!found) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& go) {
            for (auto* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Calls visit(t) for each component of type T here and below, in the order
    // GetComponentsInChildren lists them, making no list.
    template <typename T, typename F>
    void ForEachComponentInChildren(bool includeInactive, F&& visit) const {
        VisitTree(includeInactive, [&](const GameObject& go) {
            go.ForEachComponent<T>(visit);
            return true;
        });
    }
    template <typename T>
    T* GetComponentInParent() const;

    const PooledVector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Grows whenever the scene's shape changes anywhere: a parent set, an object made
    // active or inactive, a component added, enabled, disabled or destroyed. Look-ups up
    // or down the hierarchy and layouts cache their answers against it.
    static std::uint64_t ShapeVersion() { return shapeVersion_; }
    static void ShapeChanged() { ++shapeVersion_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    static bool IsGone(const Component& c);
    int ChildCount() const;
    GameObject& ChildObject(int index) const;
    GameObject* ParentObject() const;
    // Calls visit(go) for this object and its descendants, depth first, until it returns false.
    template <typename F>
    bool VisitTree(bool includeInactive, F&& visit) const;

    World* world_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    PooledVector<std::unique_ptr<Component>> components_;
    static inline std::uint64_t shapeVersion_ = 0;
};

}  // namespace Engine

// Most users of a game object want its transform too.
#include "engine/scene/Transform.h"

namespace Engine {

template <typename T>
T* GameObject::As(Component& c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>)
        return &c;
    else
        return ComponentType::Cast<T>(c, c.typeRow_);
}

template <typename F>
bool GameObject::VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (int i = 0, n = ChildCount(); i < n; ++i)
        if (!ChildObject(i).VisitTree(includeInactive, visit)) return false;
    return true;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject())
        if (auto* found = go->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace Engine
