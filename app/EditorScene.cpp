// The "Editor" scene: the world editor on the current map. What the editor has so far: the map opened
// on its working copy, the terrain with its brush and panel, the main graphs and the editor's camera
// rig on the game camera. No player, no fleet, no game time. Escape asks before going back to "Main";
// nothing is saved on the way out.
#include "app/GameHosts.h"
#include "app/GameScenes.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "editor/EditorCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "environment/camera/GameCamera.h"
#include "ui/CancelKeyButton.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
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

}  // namespace

void buildEditorScene(engine::Scene&) {
    installGameHosts();
    makeCoreManagers();
    makeWorld(true);

    // The editor's rig on the game camera: the map file keeps its pose (flying it comes with the
    // editor's tools).
    if (GameCamera* cam = GameCamera::getGameCamera()) cam->gameObject()->addComponent<EditorCamera>();

    // The terrain brush and the operations of its panel (the screen that draws the panel comes later).
    engine::GameObject* tools = engine::GameObject::create("EditorTools");
    tools->addComponent<TerrainBrush>();
    tools->addComponent<TerrainEditorPanel>();
    tools->addComponent<EditorExit>();
    engine::Log::info("Editor scene ready");
}
