#pragma once
#include "engine/core/Behaviour.h"

// Keeps its object across scene loads. The reload after a cloud download destroys these objects so
// that the reloaded scene makes them anew.
class PersistentObject : public engine::Cloneable<PersistentObject> {
public:
    void awake() override;
};
