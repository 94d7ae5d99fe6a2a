/*
 * Turns names into input values: a query finds the binding of its name, loaded from the settings
 * store on first use and then cached as a pointer, and asks map_ for the value, clamping or
 * scaling it for some queries. awake claims the shared instance, and start then pushes the stored
 * group tuning into the axes. Rebinding runs the other way: captureKey replaces a binding's
 * sources in the map and writes its setting keys at once.
 */
#include "core/input/InputManager.h"

#include <algorithm>

#include "core/persistence/GameSettings.h"
#include "engine/core/Log.h"

namespace {

TypedTextStore* settings() { return GameSettings::instance; }

}  // namespace

// axes_ and buttons_ are left out because their pointers refer to bindings registered with the
// other manager's map_; a copy starts with empty caches and fills them from the settings.
InputManager::InputManager(const InputManager& other)
    : engine::Cloneable<InputManager>(other),
      engine::SingleInstance<InputManager>(other),
      inputGroups(other.inputGroups),
      inputs(other.inputs),
      lockControls(other.lockControls),
      lockCamera(other.lockCamera) {}

void InputManager::awake() { claimInstance(); }

void InputManager::start() {
    // applySettings reaches the axes through InputManager::instance, so this must come after the
    // claim in awake. It also loads the bindings of the groups' axes.
    for (InputGroup& g : inputGroups) g.applySettings();
}

void InputManager::update() {
    map_.frame();
    capture_.poll(*this);
}

void InputManager::onDestroy() { releaseInstance(); }

// --- queries -------------------------------------------------------------------------------------

float InputManager::getAxis(std::string_view name) { return map_.axisValue(findAxisBinding(name)); }

float InputManager::getSmoothedAxis(std::string_view name) { return map_.smoothedAxisValue(findAxisBinding(name)); }

float InputManager::getSteer() {
    if (lockControls) return 0.0f;
    float factor = settings() ? settings()->getFloat("SteerSensibility", 1.0f) : 1.0f;
    // A smoothed value of 0.6 with a factor of 2 gives 1.2 and is cut to 1; without a store the
    // factor is 1.
    return std::clamp(getSmoothedAxis("Steer") * factor, -1.0f, 1.0f);
}

// The lower bound of 0 drops the axis's negative half. Thrust is smoothed, while the brake below
// uses the unsmoothed value.
float InputManager::getThrust() { return lockControls ? 0.0f : std::clamp(getSmoothedAxis("Thrust"), 0.0f, 1.0f); }

float InputManager::getBrake() { return lockControls ? 0.0f : std::clamp(getAxis("Brake"), 0.0f, 1.0f); }

float InputManager::getHorizontal() { return lockControls ? 0.0f : getAxis("Horizontal"); }

float InputManager::getVertical() { return lockControls ? 0.0f : getAxis("Vertical"); }

engine::Vector3 InputManager::getCameraInput(int) {
    if (lockCamera) return {};
    return engine::Vector3(getAxis("CameraHorizontal"), getAxis("CameraVertical"), getAxis("CameraZoom")) * 10.0f;
}

bool InputManager::getButton(std::string_view name) {
    if (lockControls) return false;
    KeyBinding& b = findButtonBinding(name);
    return map_.wentDown(b) || map_.virtualValue(name) > 0.0f;
}

bool InputManager::getButtonReleased(std::string_view name) {
    if (lockControls) return false;
    KeyBinding& b = findButtonBinding(name);
    return map_.wentUp(b) || map_.virtualReleased(name);
}

bool InputManager::getButtonHeld(std::string_view name) {
    if (lockControls) return false;
    return map_.value(findButtonBinding(name)) > 0.0f;
}

// --- bindings ------------------------------------------------------------------------------------

std::string InputManager::axisKey(std::string_view axis, bool positive, bool secondary) {
    // "Steer", positive and primary gives "InputAxis_Steer_Positive_Primary_Key". Loading and
    // saving both build their keys here, so changing a piece would cut players off from bindings
    // already stored.
    std::string k = "InputAxis_";
    k += axis;
    k += positive ? "_Positive" : "_Negative";
    k += secondary ? "_Secondary_Key" : "_Primary_Key";
    return k;
}

std::string InputManager::buttonKey(std::string_view button, bool secondary) {
    std::string k = "InputButton_";
    k += button;
    k += secondary ? "_Secondary_Key" : "_Primary_Key";
    return k;
}

void InputManager::setAxisValue(std::string_view name, float value) {
    // Goes straight to the map without loading a binding. For an axis the name is that of a half,
    // such as "Steer+", not "Steer".
    if (!name.empty()) map_.setVirtualValue(name, value);
}

SourcePtr InputManager::parseKey(std::string_view text) { return InputSource::parse(text); }

SourcePtr InputManager::readSource(const std::string& key) {
    std::string text = settings() ? settings()->getString(key, "") : std::string();
    SourcePtr s = parseKey(text);
    // An absent key reads as empty text and stays silent, since an unbound input is normal; only
    // text that fails to parse is reported.
    if (!s && !text.empty()) engine::Log::warning("Input binding ", key, " \"", text, "\" names no input; left unbound");
    return s;
}

void InputManager::loadAxisBinding(std::string_view name) {
    // Each half is a key binding of its own, under the same name that setAxisValue takes, so keys
    // and on-screen controls meet in one place.
    KeyBinding& positive = map_.registerKeyBinding(std::string(name) + "+", readSource(axisKey(name, true, false)),
                                                   readSource(axisKey(name, true, true)));
    KeyBinding& negative = map_.registerKeyBinding(std::string(name) + "-", readSource(axisKey(name, false, false)),
                                                   readSource(axisKey(name, false, true)));
    AxisBinding& axis = map_.registerAxis(name, positive, negative);
    // Only the address is kept, so map_ must not move a registered axis. Loading a name again
    // replaces the entry.
    axes_.insert_or_assign(std::string(name), &axis);
}

void InputManager::loadButtonBinding(std::string_view name) {
    KeyBinding& b =
        map_.registerKeyBinding(name, readSource(buttonKey(name, false)), readSource(buttonKey(name, true)), nullptr);
    buttons_.insert_or_assign(std::string(name), &b);
}

namespace {

// The entry of `name`, read from the settings by `load` the first time it is asked for.
template <class T, class Load>
T& findOrLoad(std::map<std::string, T*, std::less<>>& loaded, std::string_view name, Load&& load) {
    // `load` has to insert an entry under exactly this name, because the second lookup is
    // dereferenced unchecked; both loaders do. std::less<> lets a string_view be looked up without
    // building a string.
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        load(name);
        it = loaded.find(name);
    }
    return *it->second;
}

}  // namespace

AxisBinding& InputManager::findAxisBinding(std::string_view name) {
    return findOrLoad(axes_, name, [this](std::string_view n) { loadAxisBinding(n); });
}

KeyBinding& InputManager::findButtonBinding(std::string_view name) {
    return findOrLoad(buttons_, name, [this](std::string_view n) { loadButtonBinding(n); });
}

void InputManager::saveAxisBinding(std::string_view name) {
    // Loads the binding if it was not used yet, so saving an untouched name writes back what the
    // settings gave rather than blanks.
    AxisBinding& axis = findAxisBinding(name);
    if (!settings()) {
        engine::Log::warning("No settings store: the binding of ", name, " is not saved");
        return;
    }
    // A missing half becomes empty text, which readSource takes back as unbound.
    auto text = [](const KeyBinding* b, int slot) { return b ? b->source(slot)->text() : std::string(); };
    settings()->setValue(axisKey(name, true, false), text(axis.positive, KeyBinding::Primary));
    settings()->setValue(axisKey(name, false, false), text(axis.negative, KeyBinding::Primary));
    settings()->setValue(axisKey(name, true, true), text(axis.positive, KeyBinding::Secondary));
    settings()->setValue(axisKey(name, false, true), text(axis.negative, KeyBinding::Secondary));
}

void InputManager::saveButtonBinding(std::string_view name) {
    KeyBinding& b = findButtonBinding(name);
    if (!settings()) {
        engine::Log::warning("No settings store: the binding of ", name, " is not saved");
        return;
    }
    settings()->setValue(buttonKey(name, false), b.primary()->text());
    settings()->setValue(buttonKey(name, true), b.secondary()->text());
}

InputGroup* InputManager::findInputGroup(std::string_view name) {
    // Built on first use; again if the configuration grew or shrank since.
    if (!groupsBuilt_ || groupsBuiltFor_ != inputGroups.size()) {
        groupsByName_.clear();
        // emplace keeps the first of several groups with the same name. Indices are stored instead
        // of pointers because a growing vector can move its elements; a pointer returned from here
        // is likewise good only until inputGroups changes.
        for (size_t i = 0; i < inputGroups.size(); ++i) groupsByName_.emplace(inputGroups[i].name, i);
        groupsBuilt_ = true;
        groupsBuiltFor_ = inputGroups.size();
    }
    auto it = groupsByName_.find(name);
    if (it == groupsByName_.end() || it->second >= inputGroups.size()) return nullptr;
    return &inputGroups[it->second];
}

// --- rebinding -----------------------------------------------------------------------------------

KeyBinding& InputManager::bindingOf(const Input& input) {
    if (!input.isAxis) return findButtonBinding(input.key);
    AxisBinding& axis = findAxisBinding(input.key);
    // An entry with key "Steer" and isPositive false edits the binding "Steer-".
    return *(input.isPositive ? axis.positive : axis.negative);
}

void InputManager::captureKey(const Input& input, bool secondary, SourcePtr source) {
    KeyBinding& current = bindingOf(input);
    // Registering replaces the whole set of sources, so the slot that is not being edited is
    // fetched first and passed back in. With `secondary` set, the old primary stays and `source`
    // becomes the second.
    SourcePtr primary = secondary ? current.primary() : source;
    SourcePtr second = secondary ? source : current.secondary();
    // The binding's own name is the button, or the axis half ("Steer+"), so this replaces its sources.
    map_.registerKeyBinding(current.name(), std::move(primary), std::move(second), nullptr);
    // For an axis this writes all four keys, both halves included, though only one slot changed.
    if (input.isAxis) saveAxisBinding(input.key);
    else saveButtonBinding(input.key);
}
