#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// The properties animation clips can drive, by name. Built in: "localPosition.x/y/z",
// "localScale.x/y/z", "localEulerAngles.x/y/z", "localRotation.x/y/z/w" (normalised after) and
// "active" (shown above 0.5). Other modules register their own float properties, for example the UI's
// "Graphic.color.a" or "RectTransform.anchoredPosition.x"; the setter finds its component on the
// target object and does nothing when it is missing.
class AnimationBindings {
public:
    using Setter = std::function<void(GameObject& target, float value)>;

    enum class Channel { Custom, Position, Scale, Euler, Rotation, Active };
    struct Property {
        Channel channel = Channel::Custom;
        int component = 0;             // x, y, z, w
        const Setter* setter = nullptr;  // for Custom
        explicit operator bool() const { return channel != Channel::Custom || setter; }
    };

    // Replaces an earlier property of the same name; built-in names cannot be replaced.
    static bool registerProperty(std::string name, Setter setter);
    // An empty Property for a name nobody registered.
    static Property find(std::string_view name);
};

}  // namespace engine
