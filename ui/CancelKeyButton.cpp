#include "core/tutorial/TutorialHost.h"
#include "ui/CancelKeyButton.h"

#include <algorithm>
#include <vector>

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace {
// Enabled cancel buttons in the order they were enabled.
std::vector<CancelKeyButton*>& enabledButtons() {
    static std::vector<CancelKeyButton*> list;
    return list;
}
// The frame whose cancel key was used, per running engine: a press that opens a new question must
// not also answer it in the same frame.
struct CancelKeyFrame final : engine::EngineSystem {
    int handled = -1;
};
}  // namespace

CancelKeyButton* CancelKeyButton::topmost() {
    auto& list = enabledButtons();
    return list.empty() ? nullptr : list.back();
}

void CancelKeyButton::onEnable() { enabledButtons().push_back(this); }

void CancelKeyButton::onDisable() { std::erase(enabledButtons(), this); }

void CancelKeyButton::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    if (topmost() != this) return;
    auto& frame = engine::Runtime::current().system<CancelKeyFrame>();
    if (frame.handled == engine::Time::frameCount()) return;
    if (TutorialHost::running()) return;
    if (InputManager::instance && InputManager::instance->isAssigningKey()) return;
    auto* button = getComponent<engine::Button>();
    if (!button) return;
    frame.handled = engine::Time::frameCount();
    button->press();
}
