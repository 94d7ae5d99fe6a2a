#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

// Asks for one line of text (a new profile or map name): a description, a field, a confirm button
// that hands the typed text to the callback and a cancel button that only closes (it also answers
// the cancel key). The field keeps its text between questions.
class TextInputDialog : public engine::Cloneable<TextInputDialog> {
public:
    static inline TextInputDialog* instance = nullptr;
    const char* typeName() const override { return "TextInputDialog"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/TextInputDialog";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Button> cancelButton;

    void show(const std::string& description, std::function<void(const std::string&)> onConfirm);
    // Calls the remembered callback with the field's text exactly as typed, then hides.
    void confirm();
    // Hides; the callback stays remembered until the next show.
    void hide();
    bool isShown() const;

    void awake() override;
    void onDestroy() override;

private:
    std::function<void(const std::string&)> onConfirm_;
};
