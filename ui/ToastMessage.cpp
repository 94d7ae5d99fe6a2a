/*
 * Runs two independent notices, each driven by its own update(). The toast stores an absolute end
 * time and fades after it, while the timed notice counts down what remains and then switches off
 * without a fade.
 */
#include "ui/ToastMessage.h"

#include <utility>

#include "core/persistence/CloudSaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "world/mapfile/WorldMapStore.h"

using engine::GameObject;

void ToastMessage::showToast(const std::string& message, float seconds) {
    engine::CanvasGroup* group = view.get();
    if (!group) return;
    group->gameObject()->setActive(true);
    if (engine::Text* t = text.get()) t->setText(message);
    // Full opacity again, since the previous toast may have been caught halfway through its fade.
    group->setAlpha(1.0f);
    engine::Log::info("Toast: ", message);
    endTime_ = engine::Time::unscaledTimeAsDouble() + seconds;
}

bool ToastMessage::isShown() const {
    engine::CanvasGroup* group = view.get();
    return group && group->gameObject()->activeSelf();
}

void ToastMessage::update() {
    engine::CanvasGroup* group = view.get();
    if (!group || !group->gameObject()->activeSelf()) return;
    double now = engine::Time::unscaledTimeAsDouble();
    if (now <= endTime_) return;
    // With a fade of 0.5 s, 0.25 s past the end gives t = 0.5 and alpha 0.5. A fade of zero takes
    // 2.0 instead of dividing, so the view goes dark and is switched off in the same frame.
    double t = fadeDuration > 0.0f ? (now - endTime_) / fadeDuration : 2.0;
    group->setAlpha(static_cast<float>(t >= 1.0 ? 0.0 : 1.0 - t));
    if (t > 1.0) group->gameObject()->setActive(false);
}

void ToastMessage::awake() {
    instance = this;
    if (engine::CanvasGroup* group = view.get()) group->gameObject()->setActive(false);
}

void ToastMessage::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
}

void TimedNotice::showFor(bool visible, float seconds) {
    remaining_ = seconds;
    if (GameObject* v = view.get()) v->setActive(visible);
}

void TimedNotice::update() {
    GameObject* v = view.get();
    if (!v || !v->activeSelf()) return;
    // The hiding comes one update after the time runs out: 0.01 s left minus a 0.02 s frame gives
    // -0.01, and the next update switches the view off.
    if (remaining_ > 0.0f) remaining_ -= engine::Time::deltaTime();
    else v->setActive(false);
}

void TimedNotice::onDestroy() {
    if (instance == this) instance = nullptr;
}
