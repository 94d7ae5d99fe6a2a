#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

class ModPoint;
class VehicleServiceArea;
class VehicleSet;
class VehicleUnit;
struct ModPriceLine;
namespace engine {
class GameObject;
}

// The workshop: takes the player's live vehicles out of the world, shows one owned set at a time on
// the workshop stage, charges for the changes made to it and puts everything back on leaving.
// Changes live only on the shown set (its save mask is 0 while shown): paying stores them, showing
// another set or leaving drops them.
//
//   ModShopSession::getOrCreate()->enter(area);     // from a vehicle service area
//   ModShopSession::instance->payMods(total);       // from the bill's pay button
class ModShopSession : public engine::Cloneable<ModShopSession>, public engine::SingleInstance<ModShopSession> {
public:
    const char* typeName() const override { return "ModShopSession"; }

    // Own indices of the owned sets that were live when the workshop was entered.
    std::vector<int> ownIndices;
    // The mod points of the shown set, unit by unit.
    std::vector<engine::Ref<ModPoint>> mods;
    bool active = false;
    engine::Ref<VehicleServiceArea> area;
    int current = 0;
    engine::Ref<VehicleSet> currentSet;
    // The shown set's orbit camera.
    engine::Ref<engine::GameObject> orbitCamera;

    // The session of the scene, made on first use.
    static ModShopSession* getOrCreate();

    void enter(VehicleServiceArea* from);
    // The bill of the shown set: every point's lines, point by point.
    std::vector<ModPriceLine> collectPriceLines() const;
    VehicleSet* getCurrentSet() const;
    // The shown set's display name; empty when none is shown.
    std::string currentSetName() const;
    bool hasUnpaidChanges() const;

    // Behind a screen transition; `shown` runs once the other set is on the stage.
    void nextVehicle(std::function<void()> shown = {});
    void previousVehicle(std::function<void()> shown = {});
    // Leaves behind a screen transition; unpaid changes are dropped.
    void exit();
    // Leaves, first asking "warning_modify_lost" when the bill is not empty.
    void confirmExit();

    // Pays the bill and stores the shown set (the bill's pay button; also known as checkout). Too
    // little money shows "no_enough_money" and changes nothing (false).
    bool payMods(int total);

    // Points without a view hand their unit here; the workshop keeps its camera where it is.
    void focusUnit(VehicleUnit*) {}

    // The steps the transitions run, open for tests that drive them frame by frame.
    void openWorkshop();
    void showVehicle(int index);
    void finishExit();

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    void switchTo(int index, std::function<void()> shown);
    // Runs the action behind the screen transition, or at once without one; false when a running
    // transition refused it.
    static bool behindTransition(std::function<void()> action);
};
