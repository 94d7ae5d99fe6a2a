// The "Editor" scene: the world editor on the current map, opened on its working copy: the terrain with
// its brush, the main graphs, the editor's camera rig carrying the game camera, the viewport's
// pointer input, the transform gizmo and the drawn tools screen (palette, inspector, terrain panel). No player, no
// fleet, no game time. Ctrl+S saves the map, B switches terrain painting on and off; Escape asks before going back to "Main" (what was not
// saved stays only in the working copy).
#include "app/EditorGizmo.h"
#include "app/GameHosts.h"
#include "app/GameScenes.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "editor/EditorCamera.h"
#include "editor/EditorHandles.h"
#include "editor/EditorPointerSelection.h"
#include "editor/EditorSelection.h"
#include "editor/EditorSelectionHighlight.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "ui/EditorToolsPanel.h"
#include "ui/ObjectInspectorPanel.h"
#include "core/input/OnScreenControls.h"
#include "ui/ScreenshotAfterLoad.h"
#include "world/mapfile/WorldMapStore.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "environment/camera/GameCamera.h"
#include "ui/CancelKeyButton.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenshotAfterLoad.h"
#include "world/terrain/TerrainBrush.h"
#include "world/terrain/TerrainEditorPanel.h"

namespace {

// Escape leaves the editor after a yes; the working copy is left as it is and the map file untouched.
class EditorExit : public engine::Cloneable<EditorExit> {
public:
    const char* typeName() const override { return "EditorExit"; }

    void update() override {
        if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
        // Escape on an open question (or the one just answered this frame) is that question's.
        if (questionOpenLastFrame_ || CancelKeyButton::topmost()) return;
        if (MapLoadScreen::instance && MapLoadScreen::instance->isLoading()) return;
        ask();
    }
    void lateUpdate() override {
        questionOpenLastFrame_ = MessageDialog::instance && MessageDialog::instance->isShown();
    }

    static void leave() {
        engine::Log::info("Leaving the editor");
        host<ProfileHost>().loadScene("Main", nullptr);
    }

private:
    void ask() {
        if (MessageDialog* d = MessageDialog::instance)
            d->askYesNo(Localization::translate("ask_leave_editor"), [] { leave(); }, nullptr);
        else
            leave();
    }
    bool questionOpenLastFrame_ = false;
};

// The editor's own keys: Ctrl+S saves the map from the working copy over "map.dat"; B switches
// terrain editing on and off (the tools panel's mode button).
class EditorKeys : public engine::Cloneable<EditorKeys> {
public:
    const char* typeName() const override { return "EditorKeys"; }
    engine::Ref<EditorModeToggleButton> modeButton;
    void update() override {
        using engine::Input;
        using engine::KeyCode;
        if (EditorSelection::textFieldFocused()) return;
        const bool ctrl = Input::getKey(KeyCode::LeftControl) || Input::getKey(KeyCode::RightControl);
        if (ctrl && Input::getKeyDown(KeyCode::S)) saveMap();
        if (!ctrl && Input::getKeyDown(KeyCode::B))
            if (EditorModeToggleButton* b = modeButton.get()) b->press();
    }
    static bool saveMap() {
        WorldMapStore* store = WorldMapStore::instance;
        if (!store || !store->finishedLoad) return false;
        const bool ok = store->save();
        if (ok) engine::Log::info("Map saved");
        return ok;
    }
};

// Daylight for the view: one sun from above and some ambient light (the editor runs no game time,
// so it has no sky cycle).
void makeDaylight() {
    engine::GameObject* sun = engine::GameObject::create("EditorSun");
    sun->transform()->setRotation(engine::Quaternion::euler(50.0f, -30.0f, 0.0f));
    const engine::Color colour(1.0f, 0.96f, 0.9f, 1.0f);
    auto* light = sun->addComponent<engine::Light>();
    light->setType(engine::LightType::Directional);
    light->setColor(colour);
    light->setIntensity(1.0f);
    engine::Shader::setGlobalColor("_SunColor", colour);
    engine::Shader::setGlobalFloat("_SunGrayscale", colour.grayscale());
    engine::Shader::setGlobalVector("_SunPos", engine::Vector4(-sun->transform()->forward(), 1.0f));
    engine::RenderSettings::setAmbientLight(engine::Color(0.45f, 0.47f, 0.5f, 1.0f));
}

}  // namespace

bool saveEditedMap() { return EditorKeys::saveMap(); }

void buildEditorScene(engine::Scene&) {
    installGameHosts();
    makeCoreManagers();
    makeWorld(true);
    makeDaylight();

    // The editor's rig carries the game camera above and behind it, looking down; the map file keeps
    // the rig's pose. The camera's raycaster lets the handles take pointer events.
    engine::GameObject* rig = engine::GameObject::create("EditorCameraRig");
    auto* editorCamera = rig->addComponent<EditorCamera>();
    if (GameCamera* cam = GameCamera::getGameCamera()) {
        engine::Transform* t = cam->transform();
        t->setParent(rig->transform(), false);
        t->setLocalPosition({0.0f, 30.0f, -30.0f});
        t->setLocalRotation(engine::Quaternion::euler(45.0f, 0.0f, 0.0f));
        if (!cam->getComponent<engine::PhysicsRaycaster>()) cam->gameObject()->addComponent<engine::PhysicsRaycaster>();
        // The handles are picked first, also where an element's collider lies in front of them.
        auto* handles = cam->gameObject()->addComponent<engine::PhysicsRaycaster>();
        handles->eventMask = engine::LayerMask::getMask({EditorHandleMarker::layerName});
        handles->priority = 1;
        editorCamera->view = cam->gameObject();
    }

    // The terrain brush and the viewport's input; the drawn screen "UI/EditorTools" with the tool
    // bar, the palette, the inspector and the terrain panel.
    engine::GameObject* tools = engine::GameObject::create("EditorInput");
    tools->addComponent<TerrainBrush>();
    tools->addComponent<EditorExit>();
    auto* keys = tools->addComponent<EditorKeys>();
    tools->addComponent<EditorViewportInput>();
    tools->addComponent<EditorSelectionHighlight>();
    tools->addComponent<EditorPointerSelection>();
    if (engine::GameObject* screen = instantiateTemplate("UI/EditorTools"))
        keys->modeButton = screen->getComponent<EditorModeToggleButton>();
    if (EditorSelection* selection = EditorSelection::instance) makeEditorGizmo(*selection);
    // The on-screen controls outlive the played map; the editor has nobody to walk or drive, and
    // its palette takes their corner.
    if (OnScreenControls* controls = OnScreenControls::instance) controls->showLayout(OnScreenControls::Layout::None);
    ScreenshotAfterLoad::installFromCommandLine();
    engine::Log::info("Editor scene ready");
}
