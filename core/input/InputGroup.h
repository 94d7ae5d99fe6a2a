#pragma once
#include <string>
#include <vector>

// One bindable input as the settings screens list it: an axis half or a button.
struct Input {
    std::string showName;  // translation key
    std::string key;       // the axis or button name
    bool isAxis = false;
    bool isPositive = true;  // which half of the axis this entry binds
};

// A device type a group can be switched to (touch buttons, tilt, keys and gamepad, ...), and which
// of the group's settings apply to it.
struct InputType {
    std::string showName;  // translation key
    bool hasKeys = false;
    bool hasSensitivity = true;
    bool hasSpeed = false;
    bool hasDeadzone = true;
};

// The inputs of one control scheme with the chosen device type and its tuning, stored per group and
// per type in the settings store (GameSettings):
//   "InputGroup_" + name + "_Type"                          (int, index into `types`)
//   "InputGroup_" + name + "_" + type + "_Sensitivity"      (and "_Deadzone", "_Speed"; floats)
// The setters push the values into the group's axes through the input manager.
class InputGroup {
public:
    std::string name;
    std::string showName;  // translation key of the title
    std::vector<InputType> types;
    std::vector<Input> inputs;
    float defaultSensitivity = 1.0f;
    float defaultDeadzone = 0.0f;
    float defaultSpeed = 1.0f;
    // From the stored speed to the axes' speed.
    float speedFactor = 1.5f;

    // The stored type; a stored index outside `types` is logged once and read as 0.
    int type();
    // An index outside `types` is logged and not stored.
    void setType(int type);
    // The current type's record; null for a group without types.
    const InputType* currentType();

    // The value stored for the current type, or the group's default when that type lacks the setting.
    float sensitivity();
    float deadzone();
    float speed();
    void setSensitivity(float value);
    void setDeadzone(float value);
    // The axes get speedFactor x value.
    void setSpeed(float value);

    // Writes the current values back (defaults included) and pushes them into the axes: type, speed,
    // dead zone, sensitivity, in that order.
    void applySettings();

    // The cached setting keys, rebuilt for the current type when it changed.
    void buildSettingKeys();
    const std::string& typeName() const { return typeName_; }
    const std::string& sensitivityName() const { return sensitivityName_; }
    const std::string& deadzoneName() const { return deadzoneName_; }
    const std::string& speedName() const { return speedName_; }

private:
    int storedType();
    template <class Setter>
    void forEachAxis(Setter&& set);

    std::string typeName_, sensitivityName_, deadzoneName_, speedName_;
    int lastType_ = -1;
    int reportedBadType_ = -1;
};
