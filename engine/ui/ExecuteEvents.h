// Delivers one event to the handlers of an object: every active and enabled component
// on it that implements the handler interface, in component order. Handlers may
// destroy or deactivate objects; a handler gone before its turn is skipped.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Engine {

class PointerEventData;

class ExecuteEvents {
public:
    template <typename Handler>
    using Method = void (Handler::*)(PointerEventData&);

    // Whether the object has an active, enabled component taking the event.
    template <typename Handler>
    static bool CanHandle(const GameObject* target) {
        if (!target || !target->activeInHierarchy()) return false;
        for (auto& c : target->Components())
            if (GameObject::As<Handler>(*c) && c->isActiveAndEnabled()) return true;
        return false;
    }

    // Calls the handlers of `target`; tells whether there were any.
    template <typename Handler>
    static bool Execute(GameObject* target, PointerEventData& data, Method<Handler> method) {
        if (!CanHandle<Handler>(target)) return false;
        std::vector<Ref<Component>> handlers;
        for (auto& c : target->Components())
            if (GameObject::As<Handler>(*c) && c->isActiveAndEnabled())
                handlers.emplace_back(c.get());
        for (auto& ref : handlers) {
            Component* c = ref.Get();
            if (!c || !c->isActiveAndEnabled()) continue;
            (GameObject::As<Handler>(*c)->*method)(data);
        }
        return true;
    }

    // The object itself or its nearest parent that takes the event; null when none does.
    template <typename Handler>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = ParentOf(*go))
            if (CanHandle<Handler>(go)) return go;
        return nullptr;
    }

    // Delivers the event to GetEventHandler(root) and returns that object (null when
    // none took it, or when a handler destroyed it).
    template <typename Handler>
    static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data,
                                        Method<Handler> method) {
        Ref<GameObject> handler = GetEventHandler<Handler>(root);
        if (handler) Execute<Handler>(handler.Get(), data, method);
        return handler.Get();
    }

private:
    static GameObject* ParentOf(const GameObject& go) {
        Transform* parent = go.transform().parent();
        return parent ? &parent->gameObject() : nullptr;
    }
};

}  // namespace Engine
