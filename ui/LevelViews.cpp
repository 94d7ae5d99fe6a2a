/*
 * Presents the player's level in two ways, both read from the shared ExperienceLevels instance.
 * The label polls it every frame and caches what it last wrote, while the lock sets its view only
 * when it is given a required level.
 */
#include "ui/LevelViews.h"

#include <string>

#include "career/ExperienceLevels.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/FillBar.h"

void LevelXpLabel::update() {
    const ExperienceLevels* levels = ExperienceLevels::instance;
    if (!levels) return;
    const int xp = levels->getXp();
    const int level = levels->getLevel();
    // Both cached values start at -1, so a first reading of 0 experience still gets written.
    if (xp == shownXp_ && level == shownLevel_) return;
    const int need = levels->xpForNextLevel();
    if (engine::Text* t = levelText.get()) t->setText(std::to_string(level));
    if (engine::Text* t = xpText.get()) t->setText(std::to_string(xp) + "/" + std::to_string(need));
    // With 50 of 200 experience the bar stands at 0.25; when need is 0 it is shown full, which
    // also avoids dividing by zero.
    if (FillBar* b = barView.get()) b->setValue(need > 0 ? static_cast<float>(xp) / static_cast<float>(need) : 1.0f);
    shownXp_ = xp;
    shownLevel_ = level;
}

void LevelXpLabel::press() {
    if (!host<AppHost>().developerMode()) return;
    if (ExperienceLevels* levels = ExperienceLevels::instance) levels->addXp(static_cast<std::int64_t>(levels->getXp()) + 100);
}

void LevelLockView::setRequiredLevel(int level) {
    required_ = level;
    // Without an ExperienceLevels instance the player counts as level 0, so any requirement from 1
    // up shows the lock. A later level-up does not change the view until this is called again,
    // whereas isUnlocked reads the level afresh.
    const int have = ExperienceLevels::instance ? ExperienceLevels::instance->getLevel() : 0;
    if (engine::GameObject* v = view.get()) v->setActive(level > 0 && have < level);
    if (engine::Text* t = levelText.get()) t->setText(std::to_string(level));
}

bool LevelLockView::isUnlocked() const {
    const int have = ExperienceLevels::instance ? ExperienceLevels::instance->getLevel() : 0;
    return required_ < 1 || have >= required_;
}
