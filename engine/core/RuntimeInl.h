#pragma once
// Templates of Runtime.h that need the full GameObject.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

template <class F>
void Runtime::forEachObject(F&& f) const {
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i] && objects_[i]->scene()) f(objects_[i].get());
}

template <class T>
T* instantiate(const T* component, Transform* parent) {
    if (!component || !component->gameObject()) return nullptr;
    const GameObject* src = component->gameObject();
    size_t index = 0;
    for (; index < src->components().size(); ++index)
        if (src->components()[index].get() == component) break;
    GameObject* copy = instantiate(src, parent);
    if (!copy || index >= copy->components().size()) return nullptr;
    return dynamic_cast<T*>(copy->components()[index].get());
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return out;
    rt->forEachObject([&](GameObject* g) {
        if (includeInactive || g->activeInHierarchy()) g->getComponents(out);
    });
    return out;
}

template <class T>
T* findObjectOfType(bool includeInactive) {
    T* found = nullptr;
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    rt->forEachObject([&](GameObject* g) {
        if (!found && (includeInactive || g->activeInHierarchy())) found = g->getComponent<T>();
    });
    return found;
}

}  // namespace engine
