/*
 * Reads and writes a group's tuning under setting keys that contain the current type. Every getter
 * and setter first refreshes those keys through buildSettingKeys, so a type change takes effect on
 * the next call. Setters store the value and then push it to the group's axes if an input manager
 * exists.
 */
#include "core/input/InputGroup.h"

#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "engine/core/Log.h"

namespace {

TypedTextStore* settings() { return GameSettings::instance; }

}  // namespace

int InputGroup::storedType() {
    // Built once and kept, so `name` has to be set before the first query.
    if (typeName_.empty()) typeName_ = "InputGroup_" + name + "_Type";
    int t = settings() ? settings()->getInt(typeName_, 0) : 0;
    // With three types, 0 to 2 are valid; a group without types accepts only 0.
    bool valid = types.empty() ? t == 0 : t >= 0 && t < static_cast<int>(types.size());
    if (valid) return t;
    // A damaged settings file must not pick a type the group does not have.
    if (reportedBadType_ != t) {
        // Every getter comes through here, so remembering the index keeps the same warning from
        // repeating on each call.
        reportedBadType_ = t;
        engine::Log::warning("Input group ", name, ": stored type ", t, " is out of range, using type 0");
    }
    return 0;
}

void InputGroup::buildSettingKeys() {
    int t = storedType();
    if (t != lastType_) {
        // These keys contain the type index and must not outlive it. lastType_ starts at -1, which
        // storedType never returns, so the first call also lands here.
        sensitivityName_.clear();
        deadzoneName_.clear();
        speedName_.clear();
        lastType_ = t;
    }
    std::string prefix = "InputGroup_" + name + "_" + std::to_string(t);
    if (sensitivityName_.empty()) sensitivityName_ = prefix + "_Sensitivity";
    if (deadzoneName_.empty()) deadzoneName_ = prefix + "_Deadzone";
    if (speedName_.empty()) speedName_ = prefix + "_Speed";
}

int InputGroup::type() {
    buildSettingKeys();
    return lastType_;
}

void InputGroup::setType(int t) {
    buildSettingKeys();
    bool valid = types.empty() ? t == 0 : t >= 0 && t < static_cast<int>(types.size());
    if (!valid) {
        engine::Log::warning("Input group ", name, ": type ", t, " is out of range, not stored");
        return;
    }
    // lastType_ and the tuning keys still belong to the old type here; the next call rebuilds
    // them.
    if (settings()) settings()->setValue(typeName_, static_cast<int32_t>(t));
}

const InputType* InputGroup::currentType() {
    // type() has already checked the range, so the index below fits any non-empty `types`.
    int t = type();
    return types.empty() ? nullptr : &types[static_cast<size_t>(t)];
}

float InputGroup::sensitivity() {
    const InputType* t = currentType();
    if (!t || !t->hasSensitivity || !settings()) return defaultSensitivity;
    return settings()->getFloat(sensitivityName_, defaultSensitivity);
}

float InputGroup::deadzone() {
    const InputType* t = currentType();
    if (!t || !t->hasDeadzone || !settings()) return defaultDeadzone;
    return settings()->getFloat(deadzoneName_, defaultDeadzone);
}

float InputGroup::speed() {
    const InputType* t = currentType();
    if (!t || !t->hasSpeed || !settings()) return defaultSpeed;
    return settings()->getFloat(speedName_, defaultSpeed);
}

template <class Setter>
void InputGroup::forEachAxis(Setter&& set) {
    InputManager* manager = InputManager::instance;
    if (!manager) return;
    // An axis listed by both halves is visited twice, which is harmless because the setters assign
    // rather than accumulate.
    for (const Input& input : inputs)
        if (input.isAxis) set(manager->findAxisBinding(input.key));
}

void InputGroup::setSensitivity(float value) {
    buildSettingKeys();
    if (settings()) settings()->setValue(sensitivityName_, value);
    forEachAxis([&](AxisBinding& a) { a.sensitivity = value; });
}

void InputGroup::setDeadzone(float value) {
    buildSettingKeys();
    if (settings()) settings()->setValue(deadzoneName_, value);
    forEachAxis([&](AxisBinding& a) { a.deadzone = value; });
}

void InputGroup::setSpeed(float value) {
    buildSettingKeys();
    if (settings()) settings()->setValue(speedName_, value);
    // The store keeps the unscaled value: 2 is stored as 2 and reaches the axis as 3 with factor
    // 1.5, so reapplying does not compound the factor.
    forEachAxis([&](AxisBinding& a) { a.speed = speedFactor * value; });
}

void InputGroup::applySettings() {
    setType(type());
    setSpeed(speed());
    setDeadzone(deadzone());
    setSensitivity(sensitivity());
}
