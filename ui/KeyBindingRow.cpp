/*
 * Shows one input's two key slots and lets the player rebind them through the input manager's
 * shared key capture. A button press starts a capture and records the slot in mode_; update then
 * polls until that capture is no longer this row's and rereads the binding. The row needs setInput
 * first: until the input has a key, refreshing and capturing do nothing.
 */
#include "ui/KeyBindingRow.h"

#include "core/input/InputManager.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"

std::string KeyBindingRow::rowName(const Input& input) {
    return input.isAxis ? input.key + (input.isPositive ? "+" : "-") : input.key;
}

void KeyBindingRow::setInput(const Input& input) {
    input_ = input;
    if (engine::Text* t = nameText.get()) t->setText(Localization::translate(input.showName));
}

void KeyBindingRow::refreshKeys() {
    InputManager* m = InputManager::instance;
    if (!m || input_.key.empty()) return;
    KeyBinding& binding = m->bindingOf(input_);
    if (engine::Text* t = primaryKeyText.get()) t->setText(binding.primary()->text());
    if (engine::Text* t = secondaryKeyText.get()) t->setText(binding.secondary()->text());
}

void KeyBindingRow::onEnable() {
    mode_ = CaptureMode::None;
    refreshKeys();
}

void KeyBindingRow::onDisable() {
    InputManager* m = InputManager::instance;
    // The capture is shared by all rows, so it is cancelled only if it still belongs to this input
    // and slot; another row may have taken it over.
    if (m && mode_ != CaptureMode::None && m->keyCapture().isCapturing(input_, mode_ == CaptureMode::Secondary))
        m->keyCapture().cancel();
    mode_ = CaptureMode::None;
}

void KeyBindingRow::beginCapture(CaptureMode mode) {
    InputManager* m = InputManager::instance;
    if (!m || input_.key.empty()) return;
    mode_ = mode;
    bool secondary = mode == CaptureMode::Secondary;
    engine::Text* t = (secondary ? secondaryKeyText : primaryKeyText).get();
    if (t) t->setText(waitingText);
    m->keyCapture().begin(input_, secondary);
}

void KeyBindingRow::pressPrimary() { beginCapture(CaptureMode::Primary); }

void KeyBindingRow::pressSecondary() { beginCapture(CaptureMode::Secondary); }

void KeyBindingRow::captureKey(bool secondary, SourcePtr source) {
    InputManager* m = InputManager::instance;
    if (!m) return;
    // A running capture for the same slot ends first, so that it cannot store another key over the
    // one given here.
    if (m->keyCapture().isCapturing(input_, secondary)) m->keyCapture().cancel();
    m->captureKey(input_, secondary, std::move(source));
    refreshKeys();
    mode_ = CaptureMode::None;
}

void KeyBindingRow::update() {
    if (mode_ == CaptureMode::None) return;
    // The input manager's capture stores the key; the row shows the result once it has ended (or
    // when another row took the capture over).
    InputManager* m = InputManager::instance;
    // mode_ is the slot this row waits for; the wait lasts only while the manager is capturing
    // this very input and slot.
    if (m && m->keyCapture().isCapturing(input_, mode_ == CaptureMode::Secondary)) return;
    refreshKeys();
    mode_ = CaptureMode::None;
}
