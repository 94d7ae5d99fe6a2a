/*
 * Offers sleep at an area and, once the player agrees, goes from question to transition to the
 * sleep itself. Frame updates poll the area; the yes answer calls confirmSleep(), which hands
 * sleep() to the screen transition. Both callbacks hold a Ref and test it, because the bed may be
 * gone before they run.
 */
#include "ui/services/BedSleepPoint.h"

#include <exception>

#include "career/AdsManager.h"
#include "career/PlaceTrigger.h"
#include "core/text/Localization.h"
#include "core/tutorial/TutorialHost.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "environment/SleepMeter.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "world/streaming/WorldObjectStreamer.h"

void BedSleepPoint::start() {
    // An area that is already assigned is kept; one is created only when none is set.
    if (!trigger) trigger = PlaceTrigger::createArea(triggerPath, transform(), areaPos.get());
}

void BedSleepPoint::update() {
    engine::GameObject* area = trigger.get();
    if (!area) return;
    // A game without a tutorial has none to finish.
    area->setActive(EditorSelection::editorRunning() || !TutorialHost::running());
    if (!area->activeSelf() || !PlaceTrigger::triggered(area, true)) return;
    engine::Ref<BedSleepPoint> self(this);
    if (MessageDialog* m = MessageDialog::instance)
        m->askYesNo(Localization::translate("ask_sleep"), [self] {
            if (BedSleepPoint* b = self.get()) b->confirmSleep();
        }, nullptr);
}

void BedSleepPoint::confirmSleep() {
    engine::Ref<BedSleepPoint> self(this);
    ScreenTransition::runCovered([self] {
        if (BedSleepPoint* b = self.get()) b->sleep();
    });
}

void BedSleepPoint::sleep() {
    if (AdsManager* ads = AdsManager::instance) ads->requestInterstitial();
    if (WorldObjectStreamer* s = WorldObjectStreamer::getInstance()) s->resetOrigin();
    if (SleepMeter* meter = SleepMeter::instance) meter->sleep();
    // Logging comes last and its standard exceptions end here, so a failed event cannot interrupt
    // the sleep.
    try {
        engine::AnalyticsService::instance().logEvent("Sleep");
    } catch (const std::exception& e) {
        engine::Log::error(e.what());
    }
}
