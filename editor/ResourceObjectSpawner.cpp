/*
 * Swaps the spawner's object for a copy of its template, reading all it needs from its own
 * transform and uid before it asks for its own destruction.
 */
#include "editor/ResourceObjectSpawner.h"

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"

engine::GameObject* ResourceObjectSpawner::load() {
    if (done_) return nullptr;
    // Set before the lookup, so a failed attempt counts too and is not repeated.
    done_ = true;
    engine::GameObject* source = srcObject.get();
    if (!source && !src.empty()) source = engine::Resources::load<engine::GameObject>(src);
    if (!source) {
        engine::Log::warning("Nothing to spawn for ", name(), " (\"", src, "\")");
        return nullptr;
    }
    engine::Transform* t = transform();
    engine::GameObject* copy =
        engine::instantiate(source, t->position(), t->rotation() * source->transform()->localRotation(), t->parent());
    copy->transform()->setLocalScale(t->localScale());
    // A spawner uid of "a_" turns a part's "door" into "a_door"; inactive parts are included.
    for (UniqueIdComponent* part : copy->getComponentsInChildren<UniqueIdComponent>(true)) part->uid = uid + part->uid;
    GameUtils::destroySafe(engine::Ref<engine::Object>(gameObject()));
    return copy;
}
