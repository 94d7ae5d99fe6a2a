#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;

// Something attached to a GameObject. Every concrete component can copy itself (`clone`), which is
// how `instantiate` copies object trees; derive through `Cloneable` to get it from the copy
// constructor. A component that owns engine resources (bodies, GPU objects) makes them when it
// wakes, never in its constructor, so a copy of a template's component starts without any.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void setName(std::string name) override;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInParent(bool includeInactive = false) const;

    virtual std::unique_ptr<Component> clone() const = 0;
    // Readable class name for logs.
    virtual const char* typeName() const;
    // The object's layer changed (physics refreshes its filters).
    virtual void onLayerChanged() {}
    // The object is about to move to another parent (its pose is still the old one).
    virtual void onBeforeTransformParentChanged() {}
    // The object's parent changed.
    virtual void onTransformParentChanged() {}
    // This component as a Behaviour, or null: what a dynamic_cast gives, without its type search
    // (the frame loop and the contact messages ask it of every component they pass).
    virtual Behaviour* asBehaviour() { return nullptr; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
