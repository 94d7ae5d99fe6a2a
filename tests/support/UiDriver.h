#pragma once
#include <string>
#include <string_view>
#include "engine/math/Vector2.h"

namespace engine {
class GameObject;
}

namespace test {

class TestWorld;

// Drives the UI of a headless test world through scripted input, as a player would:
//   test::UiDriver ui(w);
//   ASSERT_TRUE(ui.click("Canvas/Panel/OkButton"));
//   ui.type("Canvas/NameField", "Alice");
class UiDriver {
public:
    explicit UiDriver(TestWorld& world) : world_(world) {}

    // Presses the message dialog's button of that name ("YES", "NO", "OK"); false when the dialog
    // does not show it.
    static bool pressDialogButton(std::string_view name);
    // The message dialog's text while it shows, else empty.
    static std::string dialogText();

    // An active object by its path from a root ("Canvas/Panel/OkButton"), null when none.
    static engine::GameObject* find(std::string_view path);
    // The screen point (pixels, origin bottom-left) at the centre of an object's rect.
    static engine::Vector2 screenCentre(const engine::GameObject* go);

    // Moves the mouse there, presses and releases the left button, a frame for each step.
    void clickAt(engine::Vector2 screenPoint);
    // Clicks the centre of the object at `path`; false when it does not exist or is inactive.
    bool click(std::string_view path);
    // Presses at `from`, moves to `to` in `steps` frames and releases there.
    void drag(engine::Vector2 from, engine::Vector2 to, int steps = 5);
    // Clicks the field at `path` to focus it, types `text` and steps a frame; `submit` ends the edit
    // with Return.
    bool type(std::string_view path, const std::string& text, bool submit = false);

private:
    TestWorld& world_;
};

}  // namespace test
