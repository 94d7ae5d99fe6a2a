#pragma once

class ColorPicker;
namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace workshopcontent {

// The colour wheel's controls on a panel under `parent`: the plane with its dot, the brightness
// slider and the cancel and select buttons ("Cancel", "Select"). The view starts hidden.
struct ColorWheelParts {
    engine::GameObject* view = nullptr;
    ColorPicker* picker = nullptr;
    engine::Button* select = nullptr;
    engine::Button* cancel = nullptr;
};
ColorWheelParts buildColorWheel(engine::Transform* parent, const char* name);

}  // namespace workshopcontent
