/*
 * Polls the game clock each frame and passes on a newly formatted time when the hour and minute
 * pair differs from the last one; press only moves the clock, and the next update shows it.
 */
#include "environment/ClockText.h"

#include "career/CareerHost.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "environment/GameClock.h"

void ClockText::update() {
    GameClock* clock = GameClock::instance;
    if (!clock) return;
    double hour = clock->getHourOfDay();
    std::pair<int, int> now{GameClock::getHour(hour), GameClock::getMinute(hour)};
    if (shown_ == now) return;
    shown_ = now;
    if (text) text(GameClock::formatTime(hour));
}

void ClockText::press() {
    GameClock* clock = GameClock::instance;
    if (clock && host<AppHost>().developerMode()) clock->setTime(clock->getTime() + 1.0);
}
