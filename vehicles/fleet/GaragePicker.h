#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
}
class GarageArea;
class VehicleSet;

// The garage's picker: on the workshop stage it shows the owned vehicles (then the owned trailers)
// one at a time with an orbit camera, and on confirmation puts every owned combination away and
// brings the chosen vehicle and trailer out at the garage. The menus call its operations.
class GaragePicker : public engine::Cloneable<GaragePicker>, public engine::SingleInstance<GaragePicker> {
public:
    const char* typeName() const override { return "GaragePicker"; }

    bool isOpen = false;
    // Positions in the lists of the vehicle and of the trailer shown or chosen; -1 for none.
    int actualVehicle = -1;
    int actualTrailer = -1;
    // 0 choosing the vehicle, 1 the trailer.
    int mode = 0;
    std::vector<int> vehicleIndices;
    std::vector<int> trailerIndices;
    engine::Ref<engine::GameObject> previewCamera;
    engine::Ref<GarageArea> garage;

    // The picker, made when the game has none.
    static GaragePicker* ensure();

    void openPicker(GarageArea* area);
    void startVehicleSelection();
    void startTrailerSelection();
    void showNext();
    void showPrevious();
    bool hasTrailers() const { return !trailerIndices.empty(); }
    VehicleSet* getCurrentSet();
    void requestConfirm();
    // Leaves without choosing: the stage is cleared and what was out before comes back.
    void requestCancel();

    // Transition actions.
    void enterPicker();
    void previewSelection(int position);
    void confirmSelection();
    void cancelSelection();

    void awake() override;
    void onDestroy() override;

private:
    const std::vector<int>& currentList() const { return mode == 1 ? trailerIndices : vehicleIndices; }
    // Takes the set on show off the stage, its stored place in the world untouched.
    void clearStage();
    void leaveStage();
    engine::Ref<VehicleSet> shown_;
};
