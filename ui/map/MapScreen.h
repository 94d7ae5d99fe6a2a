#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "career/Contract.h"
#include "engine/core/Behaviour.h"
#include "career/MapPoint.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine
class ContractDetailsView;
class ContractListView;
class GarageUpgradePanel;
class LevelLockView;
class OfferRoutine;

// The panel of a place picked on the map: its name, the map eased onto it, fast travel and the GPS.
class MapLocationPanel : public engine::Cloneable<MapLocationPanel> {
public:
    const char* typeName() const override { return "MapLocationPanel"; }

    engine::Ref<engine::Text> nameText;
    // The fast-travel level, shown while driving below it.
    engine::Ref<LevelLockView> fastTravelLockedView;
    engine::Ref<engine::Button> fastTravelButton, gpsButton, closeButton;

    virtual void showPlace(MapPoint* point);
    MapPoint* point() const { return point_.get(); }
    void fastTravel();
    void setGPS();
    void close();

    // Fast travel with the driven vehicle over `km`, behind a screen transition: game time and
    // fatigue for the distance, the vehicle and its chain to the place, the fleet brought out again,
    // the player back in the seat, the main menu.
    static void travelHere(MapPoint* point, float km);
    // The straight-line distance in km from the driven vehicle (or the player on foot) to the
    // nearest of the point's GPS positions; infinite without any.
    static float distanceKm(const MapPoint* point);

    void awake() override;
    void update() override;

protected:
    engine::Ref<MapPoint> point_;
};

// The place panel of a company site or the depot: also the site's offers, filled one per frame.
class TravelPointView : public engine::Cloneable<TravelPointView, MapLocationPanel> {
public:
    const char* typeName() const override { return "TravelPointView"; }

    engine::Ref<ContractListView> contractsView;
    engine::Ref<engine::GameObject> loadView;

    void showPlace(MapPoint* point) override;
    // Whether the offers are still being gathered.
    bool loading() const { return routine_ != nullptr; }

    void update() override;
    void onDisable() override;

private:
    std::shared_ptr<OfferRoutine> routine_;
    std::vector<std::shared_ptr<Contract>> offers_;
};

// The full-screen map: the map camera's picture, dragged and zoomed, with the contract list, the
// details of one contract with its route preview, and the panel of a picked place. Its object is
// the "MapMenu" of the menu navigator.
class MapScreen : public engine::Cloneable<MapScreen> {
public:
    static inline MapScreen* instance = nullptr;
    const char* typeName() const override { return "MapScreen"; }
    static constexpr const char* templatePath = "UI/MapScreen";

    engine::Ref<engine::RawImage> image;
    engine::Ref<ContractListView> contractsView;
    engine::Ref<ContractDetailsView> contractView;
    engine::Ref<MapLocationPanel> mapPointUI;
    engine::Ref<TravelPointView> travelPointUI;
    engine::Ref<GarageUpgradePanel> garagePointUI;
    engine::Ref<engine::GameObject> winchButton, skinsButton, employeView, autonomousView;
    engine::Ref<engine::Button> closeButton, contractsButton;
    // The hidden template of a place's map button.
    engine::Ref<engine::RectTransform> pointButtonBase;

    std::shared_ptr<Contract> contract;
    bool dragging = false;

    void selectPoint(MapPoint* point);
    MapPoint* selectedPoint() const { return selected_.get(); }
    void showContract(const std::shared_ptr<Contract>& c);
    void hideContract();
    void deselect();
    void showContracts();
    void close();
    // The winch button: the tow service makes its offer (the map closes first, so its question is seen).
    void winch();
    bool isOpen() const;
    // Opens the map (through the menu navigator), optionally on a place's panel.
    static void open(MapPoint* point = nullptr);

    // Pointer handling of the map area.
    void beginDrag() { dragging = true; }
    void endDrag() { dragging = false; }
    void dragBy(engine::Vector2 delta);
    void scroll(float deltaY);
    void click();

    // The map buttons made so far, one per place.
    size_t pointButtons() const { return buttons_.size(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

private:
    void makePointButtons();
    MapLocationPanel* panelFor(MapPoint* point) const;
    void hidePlacePanels();
    engine::Ref<MapPoint> selected_;
    std::set<const MapPoint*> buttons_;
    std::vector<engine::Ref<MapPoint>> buttonPoints_;
};

// The map area's pointer events, handed to the map screen.
class MapArea : public engine::Cloneable<MapArea>,
                public engine::BeginDragHandler,
                public engine::DragHandler,
                public engine::EndDragHandler,
                public engine::ScrollHandler,
                public engine::PointerClickHandler {
public:
    const char* typeName() const override { return "MapArea"; }
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;
    void onPointerClick(engine::PointerEventData& e) override;
};

// A place's button on the map: pressing it picks the place. Hidden while a route preview is shown.
class MapPointButton : public engine::Cloneable<MapPointButton> {
public:
    const char* typeName() const override { return "MapPointButton"; }
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;
    engine::Ref<MapPoint> point;
    void bindPoint(MapPoint* p);
    void press();
    void awake() override;
};

// Opens the map: the key "N" or the button beside it while the main menu shows, and a company
// site's or the depot's office when the player walks or drives into it (on the site's panel).
class MapOpener : public engine::Cloneable<MapOpener> {
public:
    const char* typeName() const override { return "MapOpener"; }
    // The map screen's menu object, joined to the menu navigator when this starts.
    engine::Ref<engine::GameObject> mapMenu;
    engine::Ref<engine::GameObject> mapButton;
    engine::Ref<engine::Button> mapPress;
    void openMap() { MapScreen::open(); }
    void awake() override;
    void start() override;
    void update() override;
};

// On a place's office area (beside a place trigger): arriving there opens the map on the place.
class PlaceOffice : public engine::Cloneable<PlaceOffice> {
public:
    const char* typeName() const override { return "PlaceOffice"; }
    void update() override;
};
