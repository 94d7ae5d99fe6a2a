/*
 * Shows the state of the GarageManager singleton in the map panel and passes the player's button
 * presses back to it. refresh() rebuilds the texts and buttons and records the level and minutes
 * it drew; update() compares those two with the manager and redraws only on a difference. The
 * video path runs from watchVideo() through a question and showUpgradeVideo() to
 * onUpgradeVideoResult(), which shortens the upgrade only for an earned reward.
 */
#include "ui/services/GarageUpgradePanel.h"

#include "career/AdsManager.h"
#include "career/GarageManager.h"
#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/MessageDialog.h"
#include "vehicles/fleet/GarageArea.h"

namespace {
void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->setText(s);
}
void setShown(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->setActive(shown);
}
void setShown(const engine::Ref<engine::Text>& t, bool shown) {
    if (engine::Text* text = t.get()) text->gameObject()->setActive(shown);
}
// A missing level counts as no places, so the text reads 2/0 with two places taken.
std::string places(const GarageLevel* level) { return level ? std::to_string(level->maxVehicles) : "0"; }
}  // namespace

void GarageUpgradePanel::showPlace(MapPoint* point) {
    MapLocationPanel::showPlace(point);
    // If there is no manager yet, refresh() returns early and this mark stays, so update() redraws
    // once a manager with any other level appears.
    lastLevel_ = -2;
    refresh();
}

GarageArea* GarageUpgradePanel::garage() const { return dynamic_cast<GarageArea*>(point_.get()); }

void GarageUpgradePanel::update() {
    MapLocationPanel::update();
    GarageManager* garage = GarageManager::instance;
    if (!garage) return;
    if (garage->garageLevel() == lastLevel_ && garage->remainingMinutes() == lastMinutes_) return;
    refresh();
}

void GarageUpgradePanel::refresh() {
    GarageManager* garage = GarageManager::instance;
    if (!garage) return;
    const int level = garage->garageLevel();
    const int minutes = garage->remainingMinutes();
    const bool upgrading = garage->isUpgrading();
    AdsManager* ads = AdsManager::instance;
    // The manager's level is shown one higher: 0 reads as 1.
    setText(levelText, Localization::translate("level") + ": " + std::to_string(level + 1));
    setShown(upgradingText, upgrading);
    setShown(lessTimeButton, upgrading && ads && ads->isRewardedVideoReady());
    if (upgrading) {
        setText(upgradingText, Localization::translate("upgrading") + ": " + std::to_string(minutes) + "min");
        setText(lessTimeButtonText, " - " + std::to_string(garage->watchVideoTimeReduction) + "min");
    }
    const bool canUpgrade = garage->canUpgrade();
    setShown(upgradeButton, canUpgrade && !upgrading);
    const int taken = garage->freeGarageSlots();
    const GarageLevel* current = garage->getCurrentLevel();
    std::string vehicles = Localization::translate("vehicles") + ": " + std::to_string(taken) + "/" + places(current);
    // The next level is asked for only when an upgrade is possible; otherwise the button text
    // stays as it was and no second figure is added. With 2 places taken, 3 now and 5 after the
    // upgrade, the figures read 2/3 and then 2/5.
    if (const GarageLevel* next = canUpgrade ? garage->getNextLevel() : nullptr) {
        setText(upgradeButtonText, Localization::translate("upgrade") + ": " + MoneyRegistry::formatMoney(float(next->price), true) +
                                       " + " + std::to_string(int(next->time)) + "min");
        vehicles += " > " + Localization::translate("next") + ": " + std::to_string(taken) + "/" + places(next);
    }
    setText(vehiclesText, vehicles);
    lastLevel_ = level;
    lastMinutes_ = minutes;
}

void GarageUpgradePanel::upgrade() {
    if (GarageManager* garage = GarageManager::instance) garage->startUpgrade();
    refresh();
}

void GarageUpgradePanel::watchVideo() {
    engine::Ref<GarageUpgradePanel> self(this);
    if (MessageDialog* m = MessageDialog::instance)
        m->askYesNo(Localization::translate("ask_watch_upgrade_garage"), [self] {
            if (GarageUpgradePanel* p = self.get()) p->showUpgradeVideo();
        }, nullptr);
}

void GarageUpgradePanel::showUpgradeVideo() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) return;
    engine::Ref<GarageUpgradePanel> self(this);
    ads->showRewardedVideo([self](bool earned) {
        if (GarageUpgradePanel* p = self.get()) p->onUpgradeVideoResult(earned);
    }, "UpgradeGarage");
}

void GarageUpgradePanel::onUpgradeVideoResult(bool earned) {
    GarageManager* garage = GarageManager::instance;
    if (!earned || !garage) return;
    // The same field feeds the minutes on the button, so the offer and the reduction agree.
    garage->reduceUpgradeTime(garage->watchVideoTimeReduction);
    refresh();
}
