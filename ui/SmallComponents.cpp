/*
 * Gives a set of small scene components their behaviour. The settings components share
 * GameSettings under the key in `option`: the switch and the slider compare against it on each
 * update, while the toggle button writes on a click. Global instances such as GameSettings and
 * ToastMessage are checked before use, so a scene without them skips that step or falls back to a
 * default.
 */
#include "ui/SmallComponents.h"

#include <string>

#include "core/components/FreeMoveController.h"
#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "core/runtime/SoundSpawn.h"
#include "engine/input/Input.h"
#include "environment/camera/GameCamera.h"
#include "environment/camera/OrbitCamera.h"
#include "environment/player/Player.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/MenuNavigator.h"
#include "ui/ToastMessage.h"
#include "vehicles/parts/InteractableBase.h"

using engine::GameObject;

void ViewToggleButton::press() {
    if (GameObject* v = view.get()) v->setActive(!v->activeSelf());
}

void ViewToggleButton::awake() {
    engine::Ref<ViewToggleButton> self(this);
    if (auto* b = getComponent<engine::Button>())
        b->onClick.addListener([self] {
            if (ViewToggleButton* t = self.get()) t->press();
        });
}

void ViewToggleButton::start() {
    if (GameObject* v = view.get()) v->setActive(false);
}

void OptionObjectSwitch::update() {
    const int current = GameSettings::instance ? GameSettings::instance->getInt(option, 0) : 0;
    // Called only on a difference, so an object already in the right state is left alone on each
    // frame.
    for (auto& o : os)
        if (GameObject* g = o.get(); g && g->activeSelf() != (current == value)) g->setActive(current == value);
}

void ClickSound::onPointerClick(engine::PointerEventData&) { SoundSpawn::play(sound.empty() ? "Click" : sound, engine::Vector3::zero()); }

void OptionToggleButton::onPointerClick(engine::PointerEventData&) {
    // An option that was never stored reads as true, so its first click stores false.
    if (GameSettings* s = GameSettings::instance) s->setValue(option, !s->getBool(option, true));
}

void SettingSlider::start() {
    if (auto* slider = getComponent<engine::Slider>())
        slider->setValueWithoutNotify(GameSettings::instance ? GameSettings::instance->getFloat(option, 0.0f) : 0.0f);
}

void SettingSlider::update() {
    auto* slider = getComponent<engine::Slider>();
    GameSettings* s = GameSettings::instance;
    // The slider wins: a change made to the option elsewhere is overwritten by the slider's value
    // on the next update.
    if (!slider || !s) return;
    // Written only when it changed: the settings file is rewritten on each change.
    if (s->getFloat(option, 0.0f) != slider->value()) s->setValue(option, slider->value());
}

void OptionsCloseButton::close() {
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::optionsMenu);
}

void SiblingOrder::lateUpdate() {
    // Only the sign counts, not the size. Among siblings with the same sign, the one whose
    // lateUpdate runs last takes the outermost place; order 0 leaves the object where it is.
    if (order > 0) transform()->setAsLastSibling();
    else if (order < 0) transform()->setAsFirstSibling();
}

void ToggleGroupIndex::update() {
    selected = -1;
    for (size_t k = 0; k < toggles.size(); ++k)
        if (engine::Toggle* t = toggles[k].get(); t && t->isOn()) selected = static_cast<int>(k);
}

void ScrollResetOnShow::onEnable() {
    // The vertical position counts up from the bottom, so 1 is the top.
    if (auto* scroll = getComponent<engine::ScrollRect>()) scroll->setNormalizedPosition({0.0f, 1.0f});
}

void RouteStopItem::setStop(int stopNumber, bool isLast) {
    number = stopNumber;
    last = isLast;
    if (engine::TextMesh* t = label.get()) t->setText(std::to_string(stopNumber));
    if (GameObject* g = startView.get()) g->setActive(stopNumber == 1);
    // Of three stops, 1 shows startView, 2 shows view and 3 shows endView. A single stop is both
    // first and last, so it shows startView and endView together and never this one.
    if (GameObject* g = view.get()) g->setActive(!isLast && stopNumber != 1);
    if (GameObject* g = endView.get()) g->setActive(isLast);
    if (engine::Text* t = text.get()) t->setText(std::to_string(stopNumber));
}

void ActionEmitter::emmitAction() {
    if (!msg.empty())
        if (ToastMessage* toast = ToastMessage::instance) toast->showToast(msg, msgDuration);
    // Outside the condition: the action goes out even when there is no message or no toast to show
    // it.
    InteractableBase::emitAction(gameObject(), layer, action, i);
}

void EscapeToGameMode::update() {
    if (InputManager::instance && InputManager::instance->isAssigningKey()) return;
    if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    if (GameObject* g = gameMode.get()) g->setActive(true);
    gameObject()->setActive(false);
    if (FreeMoveController* c = playerScript.get()) c->setEnabled(true);
}

void EscapeToSettings::update() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    if (GameObject* g = settingsMode.get()) g->setActive(true);
    gameObject()->setActive(false);
    if (FreeMoveController* c = playerScript.get()) c->setEnabled(false);
}

void PlayerFaceCameraOnMove::lateUpdate() {
    Player* player = Player::instance;
    GameCamera* cam = GameCamera::getGameCamera();
    // At a speed of 0.25 or less the player keeps its facing, so the camera can turn around a
    // standing player.
    if (!player || !cam || player->getSpeed().magnitude() <= 0.25f) return;
    player->rotate(cam->transform()->forward(), 0.1f);
}
