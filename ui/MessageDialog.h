#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/DialogButton.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The game's one message dialog: a text and a row of buttons made from button templates. Pressing
// a button hides the dialog first and then runs its callback, so a callback may ask again. While it
// lives it answers the profile code's yes/no questions and the economy's notices.
//
//   MessageDialog::instance->askYesNo(Localization::translate("ask_quit"), [] { quit(); }, nullptr);
//   MessageDialog::instance->showOk(text, nullptr);
class MessageDialog : public engine::Cloneable<MessageDialog> {
public:
    static inline MessageDialog* instance = nullptr;
    const char* typeName() const override { return "MessageDialog"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/MessageDialog";

    // Button templates by style (0 plain / affirmative, 1 the "no" style); kept hidden.
    std::vector<engine::Ref<engine::GameObject>> baseButton;
    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::GameObject> buttonsView;
    engine::Ref<engine::Text> text;

    // Shows the text with exactly these buttons, in order, replacing the question on screen.
    void show(const std::string& message, const std::vector<DialogButton>& buttons);
    // "no" (style 1, answers the cancel key) then "yes" (style 0).
    void askYesNo(const std::string& message, std::function<void()> onYes, std::function<void()> onNo);
    // One "ok" button that also answers the cancel key.
    void showOk(const std::string& message, std::function<void()> onOk);
    void hide();
    bool isShown() const;

    // The live buttons of the question on screen, in order.
    std::vector<engine::GameObject*> buttons() const;

    void awake() override;
    void onDestroy() override;
};
