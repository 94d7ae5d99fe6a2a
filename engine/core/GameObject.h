#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Runtime;

// A node of the scene: name, tag, layer, active flag, its Transform and its components in the order
// they were attached. Objects are owned by the runtime; hold `Ref<GameObject>` across frames.
class GameObject final : public Object {
public:
    // A new active object at the root of the active scene (or under `parent`).
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);
    // A new object outside every scene: the root of a template. Its components never wake.
    static GameObject* createTemplate(std::string name);
    // The first active object with this name, or the object at a '/'-separated path from a root.
    static GameObject* find(std::string_view nameOrPath);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return scene_ == nullptr; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Active itself and through all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Attaches an existing component (the copy made by `instantiate` or a clone).
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        getComponents(out);
        return out;
    }
    // Self first, then each parent upwards.
    template <class T> T* getComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->activeInHierarchy())
                if (auto* t = g->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->activeInHierarchy()) g->getComponents(out);
        return out;
    }
    // Depth-first, pre-order, self included.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : transform_->children())
            if (auto* t = c->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getComponents(out);
        for (auto* c : transform_->children()) c->gameObject()->getComponentsInChildren(out, includeInactive);
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    GameObject* parentObject() const;

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    friend class Behaviour;
    GameObject();
    Component* attach(std::unique_ptr<Component> c);
    void reparent(Transform* newParent, bool worldPositionStays);
    int rootIndex() const;
    void setRootIndex(int index);
    // Recomputes activeInHierarchy below this object and runs the lifecycle for what changed.
    void refreshActive();
    void setSceneRecursive(Scene* scene);

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // active in a scene: its behaviours run
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    size_t registryIndex_ = 0;
};

template <class T> T* Component::getComponent() const { return gameObject_ ? gameObject_->getComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::getComponents() const {
    return gameObject_ ? gameObject_->getComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->getComponentInParent<T>(includeInactive) : nullptr;
}
template <class T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->getComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->getComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> std::vector<T*> Component::getComponentsInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->getComponentsInParent<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine
