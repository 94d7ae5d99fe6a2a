/*
 * Puts one question to the player at a time: show() stores the callback and opens the screen, and
 * the buttons wired in awake() lead to confirm() or hide(). Cancelling never runs the callback.
 */
#include "ui/TextInputDialog.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

void TextInputDialog::show(const std::string& description, std::function<void(const std::string&)> onConfirm) {
    if (engine::Text* t = descText.get()) t->setText(description);
    onConfirm_ = std::move(onConfirm);
    if (engine::GameObject* s = screen.get()) s->setActive(true);
    if (engine::InputField* f = inputField.get()) f->activateInputField();  // type at once
}

// The callback runs from a local copy because it may call show(), which assigns onConfirm_;
// without the copy that would replace the function while it is still running. Without an input
// field it receives an empty string.
void TextInputDialog::confirm() {
    std::string typed = inputField ? inputField->text() : std::string();
    // Hidden first, like the message dialog, so the callback may ask again.
    auto callback = onConfirm_;
    hide();
    if (callback) callback(typed);
}

void TextInputDialog::hide() {
    if (engine::GameObject* s = screen.get()) s->setActive(false);
}

bool TextInputDialog::isShown() const {
    engine::GameObject* s = screen.get();
    return s && s->activeInHierarchy();
}

void TextInputDialog::awake() {
    instance = this;
    engine::Ref<TextInputDialog> self(this);
    if (engine::Button* b = confirmButton.get())
        b->onClick.addListener([self] {
            if (TextInputDialog* d = self.get()) d->confirm();
        });
    if (engine::Button* b = cancelButton.get())
        b->onClick.addListener([self] {
            if (TextInputDialog* d = self.get()) d->hide();
        });
}

void TextInputDialog::onDestroy() {
    // A newer dialog may have taken over the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}
