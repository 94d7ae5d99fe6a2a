#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"

namespace engine {
class GameObject;
}
class VehicleSet;
class VehicleShopPoint;

// A visit to a vehicle shop: the workshop stage shows the shop's vehicles one at a time, unowned,
// with an orbit camera; the showcase menu ("ShopMenu") steps through them, paints the one shown and
// buys it. A bought vehicle comes out at the shop, the only owned one of its type in the world.
//
//   VehicleShowroom::getOrCreate()->open(shop);   // from the shop's area
class VehicleShowroom : public engine::Cloneable<VehicleShowroom>, public engine::SingleInstance<VehicleShowroom> {
public:
    const char* typeName() const override { return "VehicleShowroom"; }
    static constexpr const char* menuTemplatePath = "UI/ShopMenu";

    bool open_ = false;
    engine::Ref<VehicleShopPoint> shop;
    int index = 0;
    // The catalogue sets of the shop's vehicles (ids the catalogue does not know are left out).
    std::vector<engine::Ref<VehicleSet>> vehicles;
    // The unowned set on the stand and its camera.
    engine::Ref<VehicleSet> current;
    engine::Ref<engine::GameObject> camera;

    // The showroom of the scene, made on first use.
    static VehicleShowroom* getOrCreate();

    // Ignored while a visit runs, and for a shop with nothing the catalogue knows.
    void open(VehicleShopPoint* from);
    bool isOpen() const { return open_; }
    void showVehicle(int i);
    void showNext();
    void showPrevious();
    // The catalogue set shown, or null.
    VehicleSet* getCurrentVehicle() const;
    void setPaintColor(engine::Color color);
    // "Paint,color:c = #RRGGBB" for the colour.
    static std::string paintConfig(engine::Color color);
    void exit();
    // The buy button: garage space, level and the transport company are checked first.
    void buy();
    // Pays and, when paid, ends the visit with the new vehicle out at the shop (false: not paid).
    bool purchase();

    // The steps behind the transitions.
    void enterShowroom();
    void leaveShowroom();
    void finishPurchase();

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    void putPlayerAtShop();
    bool buying_ = false;
};
