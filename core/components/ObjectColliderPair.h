#pragma once
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine

// A scene object and its box collider; the collider stays empty until the owner of the list looks
// it up.
struct ObjectColliderPair {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::BoxCollider> collider;
};
