#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The garage picker's panel: the name and place in the list of the owned vehicle or trailer shown,
// and which of the vehicle and trailer buttons applies. Stepping runs behind the screen transition.
class VehicleTrailerSelector : public engine::Cloneable<VehicleTrailerSelector>, public engine::SingleInstance<VehicleTrailerSelector> {
public:
    const char* typeName() const override { return "VehicleTrailerSelector"; }

    engine::Ref<engine::Text> nameText;
    // Back to the vehicles (shown in trailer mode) and on to the trailers (in vehicle mode, when the
    // player owns trailers).
    engine::Ref<engine::GameObject> vehicleButton;
    engine::Ref<engine::GameObject> trailerButton;

    void refresh();
    void prev();
    void next();
    void select();
    void startSelectTrailer();
    void startSelectVehicle();

    void awake() override { claimInstance(); }
    void onEnable() override { refresh(); }
    // The picker also steps by itself (its own transitions): the panel follows what it shows.
    void update() override;
    void onDestroy() override { releaseInstance(); }

private:
    void step(bool forward);
    int shownMode_ = -1, shownVehicle_ = -2, shownTrailer_ = -2;
};
