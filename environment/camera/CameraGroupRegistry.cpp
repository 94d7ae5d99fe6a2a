/*
 * Keeps a static map from group name to live registry, filled on awake and emptied on destroy,
 * through which a camera is looked up by name.
 */
#include "environment/camera/CameraGroupRegistry.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace {
std::map<std::string, engine::Ref<CameraGroupRegistry>, std::less<>>& registry() {
    static std::map<std::string, engine::Ref<CameraGroupRegistry>, std::less<>> groups;
    return groups;
}
}  // namespace

engine::Camera* CameraGroupRegistry::findGroupCamera(std::string_view name) {
    auto& groups = registry();
    auto it = groups.find(name);
    CameraGroupRegistry* r = it != groups.end() ? it->second.get() : nullptr;
    return r ? r->gameObject()->getComponent<engine::Camera>() : nullptr;
}

// The name must be set before this runs and stay unchanged, because onDestroy looks the entry up
// by it.
void CameraGroupRegistry::awake() { registry()[group] = this; }

void CameraGroupRegistry::onDestroy() {
    auto& groups = registry();
    auto it = groups.find(group);
    // A later registry may have taken the name; its entry must survive this one's end.
    if (it != groups.end() && it->second.get() == this) groups.erase(it);
}
