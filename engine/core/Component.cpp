/*
 * Answers identity queries such as name, tag and transform by forwarding them to the owning
 * GameObject, with fixed fallbacks while the component has no owner.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/GameObject.h"

namespace engine {

// The owner is deliberately not taken from the source, so a clone has no object until
// GameObject::attach sets one.
Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::setName(std::string name) {
    if (gameObject_) gameObject_->setName(std::move(name));
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::compareTag(std::string_view t) const { return tag() == t; }

const char* Component::typeName() const { return typeid(*this).name(); }

}  // namespace engine
