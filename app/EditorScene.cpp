// The "Editor" scene: the world editor on the current map, opened on its working copy: the terrain with
// its brush, the main graphs, the editor's camera rig carrying the game camera, the viewport's
// pointer input, the transform gizmo and the drawn tools screen (palette, inspector, terrain panel). No player, no
// fleet, no game time. Ctrl+S saves the map, B switches terrain painting on and off; Escape asks before going back to "Main" (what was not
// saved stays only in the working copy).
#include "app/GameHosts.h"
#include "app/GameScenes.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "editor/EditorCamera.h"
#include "editor/EditorHandles.h"
#include "editor/EditorSelection.h"
#include "editor/EditorSelectionHighlight.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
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

// One handle of the gizmo: a thin bar along the local axis `axis` (red x, green y, blue z), its up
// pointing along it.
template <class H>
H* gizmoHandle(engine::GameObject* set, const char* name, engine::Vector3 axis) {
    engine::GameObject* g = engine::GameObject::create(name, set->transform());
    g->transform()->setLocalRotation(engine::Quaternion::fromToRotation(engine::Vector3::up(), axis));
    g->transform()->setLocalPosition(axis * 2.0f);
    auto* box = g->addComponent<engine::BoxCollider>();
    box->setSize({0.6f, 4.0f, 0.6f});
    box->setIsTrigger(true);
    engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Cube, "Bar",
                                    engine::Primitives::colouredMaterial(engine::Color(axis.x, axis.y, axis.z, 1.0f)), {},
                                    {0.3f, 4.0f, 0.3f});
    return g->addComponent<H>();
}

// The transform gizmo: move arrows, rotation rings and scale arrows along the three axes.
void makeGizmo(EditorSelection& selection) {
    engine::GameObject* root = engine::GameObject::create("EditorGizmo");
    const std::pair<const char*, engine::Vector3> axes[] = {{"X", {1, 0, 0}}, {"Y", {0, 1, 0}}, {"Z", {0, 0, 1}}};
    engine::GameObject* pos = engine::GameObject::create("Move", root->transform());
    engine::GameObject* rot = engine::GameObject::create("Rotate", root->transform());
    engine::GameObject* scale = engine::GameObject::create("Scale", root->transform());
    for (auto& [name, axis] : axes) {
        gizmoHandle<EditorMoveHandle>(pos, name, axis);
        auto* ring = gizmoHandle<RotateHandle>(rot, name, axis);
        ring->center = root;
        ring->plane = axis;
        gizmoHandle<ScaleHandle>(scale, name, axis);
    }
    selection.arrows = root;
    selection.arrowsPos = pos;
    selection.arrowsRot = rot;
    selection.arrowsScale = scale;
    root->setActive(false);
}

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
    if (engine::GameObject* screen = instantiateTemplate("UI/EditorTools"))
        keys->modeButton = screen->getComponent<EditorModeToggleButton>();
    if (EditorSelection* selection = EditorSelection::instance) makeGizmo(*selection);
    // The on-screen controls outlive the played map; the editor has nobody to walk or drive, and
    // its palette takes their corner.
    if (OnScreenControls* controls = OnScreenControls::instance) controls->showLayout(OnScreenControls::Layout::None);
    ScreenshotAfterLoad::installFromCommandLine();
    engine::Log::info("Editor scene ready");
}
