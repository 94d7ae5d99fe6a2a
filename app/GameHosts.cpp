/*
 * Joins the interfaces that lower code calls to the game's live managers, screens, cameras and map
 * store. A call reaches a host, which looks up its target at that moment and forwards to it. Where
 * the target is absent, the call goes to the interface's Null implementation, takes a local
 * fallback, returns an empty value or does nothing. Apart from such a Null object the hosts hold
 * no data, so objects can come and go with the scenes while the hosts stay installed. The Main and
 * Game scene builders call installGameHosts() before they create any object.
 */
#include "app/GameHosts.h"

#include <memory>

#include "app/GameApp.h"
#include "career/AdsManager.h"
#include "career/ContractManager.h"
#include "career/RewardInfo.h"
#include "career/TransportCompany.h"
#include "core/components/AppHost.h"
#include "core/input/OnScreenControls.h"
#include "core/persistence/CloudSaveManager.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "environment/GameClock.h"
#include "environment/rain/RainController.h"
#include "environment/camera/CameraRig.h"
#include "environment/camera/FocusCamera.h"
#include "environment/camera/GameCamera.h"
#include "environment/player/Player.h"
#include "roads/GraphMapHost.h"
#include "world/roads/RoadElement.h"
#include "ui/AnimatedOverlay.h"
#include "ui/LoadingScreen.h"
#include "ui/MapLoadScreen.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "ui/ToastMessage.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModShopHost.h"
#include "ui/workshop/PointActionButton.h"
#include "ui/workshop/WorkshopScene.h"
#include "vehicles/fleet/FleetHost.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/workshop/WorkshopHost.h"
#include "world/gps/GpsMapBlocks.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadHost.h"
#include "world/mapfile/MapLoadRunner.h"
#include "world/mapfile/WorldMapStore.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The application object's switches.
struct GameAppHost final : AppHost {
    // Looked up again for each switch read, so a switch changed on the running GameApp shows at
    // the next call. With no GameApp in the loaded scenes every switch below reads false.
    static GameApp* app() { return GameApp::getInstanceOrFind(); }
    bool developerMode() const override { return app() && app()->hack; }
    bool showProfiles() const override { return app() && app()->showProfiles; }
    bool loadFinal() const override { return app() && app()->loadFinal; }
    bool disableTutorial() const override { return app() && app()->disableTutorial; }
    bool openEditor() const override { return app() && app()->openEditor; }
};

// The map catalogue and the screens the profile code leads through; a screen that is not there
// (a headless run, a scene without it) falls back to what the game does without it.
struct GameProfileHost final : ProfileHost {
    // Supplies what happens when a screen is absent. It is called directly, not through the
    // registry, so a fallback cannot come back into this host.
    ProfileHost::Null without;
    std::string currentMapUid() override { return MapCatalog::getInstance().currentMapUid(); }
    std::string firstMapUid() override { return MapCatalog::getInstance().firstMapUid(); }
    int mapCount() override { return static_cast<int>(MapCatalog::getInstance().listMaps().size()); }
    std::string currentMapName() override { return MapCatalog::getInstance().currentMapName(); }
    void showMapList() override { MapCatalog::getInstance().startFirstMap(); }
    void loadScene(const std::string& scene, std::function<void()> completed) override {
        // The callback is moved in just one of the two branches, so it has a single receiver. The
        // other forwards with a screen and a fallback follow the same pattern.
        if (LoadingScreen* s = LoadingScreen::instance) s->loadScene(scene, std::move(completed));
        else without.loadScene(scene, std::move(completed));
    }
    // The map-load screen where it exists; headless, the runner loads the map on its own.
    void showMapLoad() override {
        if (MapLoadScreen* s = MapLoadScreen::instance) s->showMapLoad();
        else MapLoadRunner::begin();
    }
    void askYesNo(const std::string& text, std::function<void()> yes, std::function<void()> no) override {
        if (MessageDialog* d = MessageDialog::instance) d->askYesNo(text, std::move(yes), std::move(no));
        else without.askYesNo(text, std::move(yes), std::move(no));
    }
    void playSaveIndicator() override {
        // Purely visual, so without the overlay nothing takes its place and the save goes on
        // unseen.
        if (AnimatedOverlay* o = AnimatedOverlay::instance) o->play();
    }
    void uploadToCloud() override {
        // Without a cloud manager the request is dropped; nothing here keeps it for later.
        if (CloudSaveManager* cloud = CloudSaveManager::instance) cloud->uploadToCloud();
    }
    void showToast(const std::string& text, float seconds) override {
        if (ToastMessage* t = ToastMessage::instance) t->showToast(text, seconds);
        else without.showToast(text, seconds);
    }
    // Only where a player sees the question: a headless run answers no and keeps what it has.
    bool askPlayer(const std::string& text, std::function<void()> yes, std::function<void()> no) override {
        // The dialog is made with the application's screens whether or not the run is headless, so
        // its presence alone does not prove that someone can answer. That is why both conditions
        // are tested.
        MessageDialog* d = MessageDialog::instance;
        // False means the question was not put: both callbacks are discarded here without being
        // run, and the caller has to carry on by itself.
        if (!d || engine::Application::isHeadless()) return false;
        d->askYesNo(text, std::move(yes), std::move(no));
        // True says only that the question was handed to the dialog. The answer comes through yes
        // or no, not through this value.
        return true;
    }
};

// Reports a failed map load to the player where there is a dialog, and leaves the rest to the Null
// implementation.
struct GameMapLoadHost final : MapLoadHost {
    MapLoadHost::Null without;
    void showLoadError(const std::string& message, std::function<void()> closed) override {
        if (MessageDialog* d = MessageDialog::instance) {
            // The log gets the bare message, while the player sees it under a translated heading:
            // for the message "bad header" the dialog shows the text of "map_load_failed", a line
            // break, then "bad header".
            engine::Log::error("The map could not be loaded: ", message);
            d->showOk(Localization::translate("map_load_failed") + "\n" + message, std::move(closed));
        } else {
            without.showLoadError(message, std::move(closed));
        }
    }
    // Goes to the Null implementation in every case; there is no screen to look up first.
    void returnToMenu() override { without.returnToMenu(); }
    void showToast(const std::string& text, float seconds) override {
        if (ToastMessage* t = ToastMessage::instance) t->showToast(text, seconds);
        else without.showToast(text, seconds);
    }
};

// The map store of the played map; graphs read without one find nothing.
struct GameGraphMapHost final : GraphMapHost {
    std::vector<RecordPtr> objectsInArea(engine::Vector3D min, engine::Vector3D max) override {
        // Read anew for each query, because the store belongs to the World object that is built
        // with a map's scene.
        WorldMapStore* store = WorldMapStore::instance;
        return store ? store->objectsInArea(min, max) : std::vector<RecordPtr>{};
    }
    void requestGraphLoad(NavGraphKind kind, const RecordPtr& record, engine::Vector2Int cell) override {
        // A request made while there is no store is dropped, not queued, and the caller gets no
        // sign of it.
        if (WorldMapStore* store = WorldMapStore::instance) store->requestGraphLoad(kind, record, cell);
    }
};

// Lets vehicle code move the player, the cameras and the controls without knowing their classes.
// The player calls do nothing when no player exists.
struct GameVehicleHost final : VehicleHost {
    VehicleHost::Null without;
    void disablePlayer() override {
        if (Player* p = Player::instance) p->disable();
    }
    void enablePlayer() override {
        if (Player* p = Player::instance) p->enable();
    }
    void teleportPlayer(engine::Transform* target, Vector3 offset) override {
        if (Player* p = Player::instance) p->teleport(target, offset);
    }
    // A rig of the game's cameras takes the game camera; any other rig is switched on by itself.
    void activateCameraRig(GameObject* rig) override {
        if (!CameraRig::activate(rig)) without.activateCameraRig(rig);
    }
    void resetCameraView(GameObject* rig) override {
        // Both a null rig and a rig without a CameraRig component end up as a null pointer here
        // and are left alone.
        if (CameraRig* r = rig ? rig->getComponent<CameraRig>() : nullptr) r->resetView();
    }
    engine::Camera* gameCamera() override {
        GameCamera* c = GameCamera::getGameCamera();
        // The engine's main camera stands in when there is no GameCamera, for example in a scene
        // without the game's rigs.
        return c ? c->getCameraComponent() : engine::Camera::main();
    }
    // The navigator switches its own input views with the layout; without it the controls switch alone.
    void showVehicleInput() override {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->showVehicleInput();
        else OnScreenControls::show(OnScreenControls::Layout::Vehicle);
    }
    void showPlayerInput() override {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->showPlayerInput();
        else OnScreenControls::show(OnScreenControls::Layout::Player);
    }
    void playSound(std::string_view sound, Vector3 position) override { playClip(sound, position); }
    std::shared_ptr<Contract> findContract(std::string_view uid) override {
        ContractManager* m = ContractManager::instance;
        // Null also covers the case that no contract manager exists, so a caller cannot take null
        // as proof that the uid is unknown.
        return m ? m->findContract(uid) : nullptr;
    }
    // Without a rain controller the road counts as dry, 0.0.
    float roadWetness() override { return RainController::instance ? RainController::instance->getWetness() : 0.0f; }
};

struct GameFleetHost final : FleetHost {
    FleetHost::Null without;
    // The workshop's stage where the game has one; else the floor above the map.
    void showWorkshopStage() override {
        // Showing and asking for the spawn point both go through getInstance(), so the vehicle is
        // placed on the same stage that is shown.
        if (WorkshopScene* stage = WorkshopScene::getInstance()) stage->show();
        else without.showWorkshopStage();
    }
    void hideWorkshopStage() override {
        // Reads the plain pointer instead of getInstance(): hiding concerns only a stage that is
        // already registered.
        if (WorkshopScene* stage = WorkshopScene::instance) stage->hide();
        else without.hideWorkshopStage();
    }
    engine::Transform* workshopSpawnPoint() override {
        if (WorkshopScene* stage = WorkshopScene::getInstance()) return stage->vehicleSpawnPos.get();
        return without.workshopSpawnPoint();
    }
    // No garage service yet.
    std::optional<bool> garageHasRoom() override { return std::nullopt; }
    void showInterstitial() override {
        if (AdsManager* ads = AdsManager::instance) ads->requestInterstitial();
        else without.showInterstitial();
    }
    void screenTransition(std::function<void()> action) override {
        // Without a transition the action runs at once, before this call returns, so callers must
        // not count on a delay. An empty action is skipped on that path.
        if (ScreenTransition* t = ScreenTransition::instance) t->startTransition(std::move(action));
        else if (action) action();
    }
    void showToast(const std::string& text, float seconds) override {
        if (ToastMessage* t = ToastMessage::instance) t->showToast(text, seconds);
        else without.showToast(text, seconds);
    }
    void goToMenu(std::string_view menu) override {
        // There is no fallback: without a navigator the request has no effect.
        if (MenuNavigator* m = MenuNavigator::instance) m->go(menu);
    }
    bool hasMenu(std::string_view menu) override {
        MenuNavigator* m = MenuNavigator::instance;
        // No navigator counts as having the menu. False therefore means one thing: a navigator
        // exists and does not know this name. After a true given without a navigator, goToMenu()
        // does nothing.
        return !m || m->getMenu(menu) != nullptr;
    }
};

// Passes the workshop's camera and selection events to the interface. It has no Null object: a
// call whose target is absent is simply ignored.
struct GameWorkshopHost final : WorkshopHost {
    void focusOn(Vector3 position, engine::Quaternion rotation) override {
        if (FocusCamera* f = FocusCamera::get()) f->focusOn(position, rotation);
    }
    void releaseFocus() override {
        // Uses the plain pointer, since without a registered focus camera there is no focus to
        // give back.
        if (FocusCamera* f = FocusCamera::instance) f->release();
    }
    void pointSelected(ModPoint* point) override {
        if (ModMenu* menu = ModMenu::instance) menu->selectPoint(point);
    }
    void bindPointButton(GameObject* button, ModPoint* point, ModPointButtons* buttons) override {
        // A null button and one without a PointActionButton are both passed over, so button
        // templates may leave that component out.
        if (auto* b = button ? button->getComponent<PointActionButton>() : nullptr) b->bindPoint(point, buttons);
    }
};

// Serves the modification shop from the career's managers: the company vehicle, rewarded adverts
// and social-media pages.
struct GameModShopHost final : ModShopHost {
    ModShopHost::Null without;
    int companyVehicleOwnIndex() override {
        TransportCompanyRegistry* r = TransportCompanyRegistry::instance;
        auto v = r ? r->getCompanyVehicle() : std::nullopt;
        // -1 stands for no company vehicle, whether the registry is absent or has none to give.
        // Test for it before using the result as an index.
        return v ? v->ownIndex : -1;
    }
    bool isRewardedVideoReady() override {
        if (AdsManager* ads = AdsManager::instance) return ads->isRewardedVideoReady();
        return without.isRewardedVideoReady();
    }
    void showRewardedVideo(std::function<void(bool)> done, std::string_view placement) override {
        // The placement arrives as a view and is turned into a std::string for the adverts
        // manager; the Null implementation takes the view as it is.
        if (AdsManager* ads = AdsManager::instance) ads->showRewardedVideo(std::move(done), std::string(placement));
        else without.showRewardedVideo(std::move(done), placement);
    }
    // The pages of the social-media catalogue.
    std::optional<SocialMediaAccount> findSocialMedia(std::string_view name) override {
        // A missing catalogue and an unknown name both give null here, and the caller sees nullopt
        // for either.
        const SocialMediaInfo* info = SocialMediaCatalog::instance ? SocialMediaCatalog::instance->findSocialMedia(name) : nullptr;
        if (!info) return std::nullopt;
        // The values are given by position, so the order name, showName, url has to match
        // SocialMediaAccount. Swapping two of its fields could still compile and would mix up the
        // texts.
        return SocialMediaAccount{info->name, info->showName, info->url};
    }
    void openSocialMedia(const SocialMediaAccount& account) override { without.openSocialMedia(account); }
    void seatPlayer(DrivableVehicle* vehicle) override {
        if (vehicle) vehicle->enterAsPlayer();
    }
    // No sun, weather or traffic objects yet: the stage switches the streamer and the terrain itself.
    void showWorld(bool) override {}
};

}  // namespace

namespace {
// The map store's GPS calls go to the blocks of the GPS navigator that lives now; without one (the
// editor before its GPS exists, a scene without a world) there are no blocks to tell.
struct GameGpsMapHost : GpsMapHost {
    void buildAllBlocks() override {
        // The blocks are fetched per call and held just for its duration, so a navigator replaced
        // with its scene is not addressed again later.
        if (auto blocks = GpsMapBlocks::current()) blocks->buildAllBlocks();
    }
    void markObjectLoaded(engine::Vector2Int cell, const RecordPtr& record) override {
        // A mark that arrives while there are no blocks is lost; nothing here repeats it once a
        // navigator appears.
        if (auto blocks = GpsMapBlocks::current()) blocks->markObjectLoaded(cell, record);
    }
};
}  // namespace

void installGameHosts() {
    // AppHost stands for the whole set: it goes in first, and finding it makes later calls, such
    // as the Game scene's after the Main scene's, return before any host is replaced or the
    // authoring hooks are installed twice. Installing an AppHost elsewhere beforehand would make
    // this function skip all the others.
    if (HostRegistry::installed<AppHost>()) return;
    HostRegistry::install<AppHost>(std::make_shared<GameAppHost>());
    HostRegistry::install<ProfileHost>(std::make_shared<GameProfileHost>());
    HostRegistry::install<MapLoadHost>(std::make_shared<GameMapLoadHost>());
    // The career and editor hosts come from their own functions but sit behind the same check, so
    // through this path they too are installed once.
    installCareerHosts();
    installEditorHosts();
    HostRegistry::install<GraphMapHost>(std::make_shared<GameGraphMapHost>());
    HostRegistry::install<VehicleHost>(std::make_shared<GameVehicleHost>());
    HostRegistry::install<FleetHost>(std::make_shared<GameFleetHost>());
    HostRegistry::install<WorkshopHost>(std::make_shared<GameWorkshopHost>());
    HostRegistry::install<ModShopHost>(std::make_shared<GameModShopHost>());
    HostRegistry::install<GpsMapHost>(std::make_shared<GameGpsMapHost>());
    // The authoring pass lays the road elements' lines out again before it strips the map.
    RoadElement::installAuthoringHooks();
}
