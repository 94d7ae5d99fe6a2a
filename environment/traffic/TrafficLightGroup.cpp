/*
 * Turns the green times and orders of a group's lights into durations and offsets that make them
 * take turns. load fills the arrays from the record, applyTimings copies them onto the lights and
 * computes the rest, and save reads the values back from the lights, not from the arrays. Light i
 * is matched to index i by its place in lights(), so switching a light on or off between save and
 * load shifts the values of those after it.
 */
#include "environment/traffic/TrafficLightGroup.h"

#include <algorithm>
#include <string>
#include <variant>

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "environment/traffic/TrafficLight.h"

using namespace engine;

// TrafficLight subtracts baseTime from the game time, so the offset is the moment in the cycle at
// which this light's green begins.
void TrafficLightPhase::setTimings(float yellowTime, float red, float offset) {
    if (TrafficLight* light = getComponent<TrafficLight>()) {
        light->goDuration = green;
        light->waitDuration = yellowTime;
        light->stopDuration = red;
        light->baseTime = offset;
    }
}

// For greens 10 and 20, orders 0 and 1 and yellow 3, the slots are 13 and 23. The reds become 23
// and 13 and the offsets 0 and 13, so both lights have a cycle of 36.
std::vector<TrafficLightGroup::Timing> TrafficLightGroup::computeTimings(const std::vector<float>& greens,
                                                                         const std::vector<int>& orders, float yellow) {
    const std::size_t n = std::min(greens.size(), orders.size());
    int top = 0;
    for (std::size_t i = 0; i < n; ++i) top = std::max(top, orders[i]);
    // Slot k + 1 holds the length of turn k, and slot 0 stays 0 so that the first turn starts at
    // offset 0. Orders that no light uses keep length 0 and add no time.
    std::vector<float> slot(std::size_t(top) + 2, 0.0f);
    auto orderOf = [&](std::size_t i) { return std::max(0, orders[i]); };
    for (std::size_t i = 0; i < n; ++i) slot[std::size_t(orderOf(i)) + 1] = greens[i] + yellow;
    std::vector<Timing> out(n);
    for (std::size_t i = 0; i < n; ++i)
        for (int j = 0; j <= top; ++j)
            if (j != orderOf(i)) out[i].red += slot[std::size_t(j) + 1];
    // Has to come after the reds, which need the single lengths. The running sums turn {0, 13, 23}
    // into {0, 13, 36}, where the entry at an order is the time taken by the turns before it.
    for (std::size_t k = 1; k < slot.size(); ++k) slot[k] += slot[k - 1];
    for (std::size_t i = 0; i < n; ++i) out[i].offset = slot[std::size_t(orderOf(i))];
    return out;
}

std::vector<TrafficLightPhase*> TrafficLightGroup::lights() const {
    // The lights that are switched on below the group, whether or not the object itself is in the
    // scene yet: a placed object is saved and read while it is still switched off, and its group
    // must see its lights then too.
    std::vector<TrafficLightPhase*> out;
    const engine::Transform* top = transform();
    for (TrafficLightPhase* p : gameObject()->getComponentsInChildren<TrafficLightPhase>(true)) {
        if (out.size() >= std::size_t(maxLights)) break;
        bool on = p->enabled();
        // One switched-off object between the light and the group is enough to leave it out; the
        // walk stops before the group's own object.
        for (const engine::Transform* t = p->transform(); on && t && t != top; t = t->parent()) on = t->gameObject()->activeSelf();
        if (on) out.push_back(p);
    }
    return out;
}

void TrafficLightGroup::applyTimings() {
    const std::vector<TrafficLightPhase*> ls = lights();
    std::vector<float> g;
    std::vector<int> o;
    // lights() returns at most maxLights entries, which keeps i inside both arrays.
    for (std::size_t i = 0; i < ls.size(); ++i) {
        ls[i]->green = greens[i];
        ls[i]->order = orders[i];
        g.push_back(greens[i]);
        o.push_back(orders[i]);
    }
    const std::vector<Timing> t = computeTimings(g, o, yellow);
    for (std::size_t i = 0; i < ls.size(); ++i) ls[i]->setTimings(yellow, t[i].red, t[i].offset);
}

void TrafficLightGroup::load(const OptionProperties& data) {
    // Clears the values of an earlier load, so a light whose key is absent or of another type gets
    // 0. The yellow time instead keeps its current value in that case.
    greens.fill(0.0f);
    orders.fill(0);
    for (int i = 0; i < maxLights; ++i) {
        if (const RecordValue* v = data.find("green" + std::to_string(i)); v && std::holds_alternative<float>(*v))
            greens[std::size_t(i)] = std::get<float>(*v);
        if (const RecordValue* v = data.find("order" + std::to_string(i)); v && std::holds_alternative<int32_t>(*v))
            orders[std::size_t(i)] = std::get<int32_t>(*v);
    }
    if (const RecordValue* v = data.find("yellow"); v && std::holds_alternative<float>(*v)) yellow = std::get<float>(*v);
}

void TrafficLightGroup::save(OptionProperties& data) {
    const std::vector<TrafficLightPhase*> ls = lights();
    for (std::size_t i = 0; i < ls.size(); ++i) {
        data.put("green" + std::to_string(i), RecordValue(ls[i]->green));
        data.put("order" + std::to_string(i), RecordValue(int32_t(ls[i]->order)));
    }
    data.put("yellow", RecordValue(yellow));
}

void TrafficLightGroup::stripForPlay() {
    // Searches directly instead of through lights(), to reach the phases on switched-off lights
    // and those past the limit too. The durations already set on the TrafficLight components are
    // not touched.
    for (TrafficLightPhase* p : gameObject()->getComponentsInChildren<TrafficLightPhase>(true)) GameUtils::destroySafe(p);
    GameUtils::destroySafe(this);
}
