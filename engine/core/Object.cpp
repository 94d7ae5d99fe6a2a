/*
 * Gives each object, copies included, a fresh id and slot, and empties the slot on destruction.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::atomic<int> nextId{1};
}

Object::Object() : id_(nextId.fetch_add(1)), slot_(std::make_shared<detail::ObjectSlot>(this)) {}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() { markDestroyed(); }

}  // namespace engine
