/*
 * Marks the component's game object to survive scene loads on awake.
 */
#include "core/persistence/PersistentObject.h"

#include "engine/core/Runtime.h"

void PersistentObject::awake() { engine::dontDestroyOnLoad(gameObject()); }
