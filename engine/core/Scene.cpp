#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::rootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto* t : roots_) out.push_back(t->gameObject());
    return out;
}

}  // namespace engine
