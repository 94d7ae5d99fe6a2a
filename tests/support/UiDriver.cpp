/*
 * Turns UI actions in tests into scripted mouse and text input, running a world frame after each
 * input change so that the game sees every state on its own. Paths lead to objects, objects to
 * screen points and points to clicks, and typing begins with a click. The dialog helpers skip that
 * route: they read the shared dialog instance, and a press calls its button directly, without
 * stepping a frame.
 */
#include "tests/support/UiDriver.h"

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "ui/MessageDialog.h"

namespace test {

engine::GameObject* UiDriver::find(std::string_view path) { return engine::GameObject::find(path); }

engine::Vector2 UiDriver::screenCentre(const engine::GameObject* go) {
    if (!go) return {};
    auto* rt = go->getComponent<engine::RectTransform>();
    if (!rt) return {};
    auto* canvas = go->getComponentInParent<engine::Canvas>(true);
    engine::Rect r = engine::RectTransformUtility::screenRect(rt, canvas ? canvas->eventCamera() : nullptr);
    return r.center();
}

void UiDriver::clickAt(engine::Vector2 p) {
    auto& in = world_.input();
    in.moveMouse(p);
    world_.step();
    in.pressMouseButton(0);
    world_.step();
    in.releaseMouseButton(0);
    world_.step();
}

// True says that the object was found and the click sent, not that anything reacted to it.
bool UiDriver::click(std::string_view path) {
    engine::GameObject* go = find(path);
    if (!go) return false;
    clickAt(screenCentre(go));
    return true;
}

void UiDriver::drag(engine::Vector2 from, engine::Vector2 to, int steps) {
    auto& in = world_.input();
    in.moveMouse(from);
    world_.step();
    in.pressMouseButton(0);
    world_.step();
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 leaves out the start, where the mouse already is, and ends exactly on
        // `to`: x from 0 to 100 in 5 steps gives 20, 40, 60, 80, 100.
        in.moveMouse(from + (to - from) * (float(i) / float(steps)));
        world_.step();
    }
    in.releaseMouseButton(0);
    world_.step();
}

bool UiDriver::type(std::string_view path, const std::string& text, bool submit) {
    if (!click(path)) return false;
    auto& in = world_.input();
    in.typeText(text);
    world_.step();
    if (submit) {
        // Return gets its own frame, after the one that takes in the text.
        in.typeText("\n");
        world_.step();
    }
    return true;
}

}  // namespace test

namespace test {

bool UiDriver::pressDialogButton(std::string_view name) {
    MessageDialog* d = MessageDialog::instance;
    if (!d || !d->isShown()) return false;
    for (engine::GameObject* b : d->buttons())
        if (b->name() == name)
            if (auto* button = b->getComponentInChildren<engine::Button>()) {
                button->press();
                return true;
            }
    return false;
}

std::string UiDriver::dialogText() {
    MessageDialog* d = MessageDialog::instance;
    return d && d->isShown() && d->text ? d->text->text() : std::string();
}

}  // namespace test
