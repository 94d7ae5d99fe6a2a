#pragma once
#include "engine/core/Behaviour.h"

// Base of components whose state lives in the profile. On start it registers with the profile
// manager and loads itself; every save pass asks it to save. Subclasses override loadFromProfile and
// saveToProfile and call the base start() and onDestroy() when they override those.
class SavedBehaviour : public engine::Behaviour {
public:
    void start() override;
    void onDestroy() override;

    virtual void loadFromProfile() {}
    // The base only logs "Saving object: " and the object's name.
    virtual void saveToProfile();
};
