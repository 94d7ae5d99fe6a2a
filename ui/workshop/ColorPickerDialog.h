#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Button;
class GameObject;
}
class ColorPicker;

// A colour wheel in a view with select and cancel buttons. `open` shows the caller's colour; select
// hands the picked hue, saturation and value to `onSelect`, cancel hands nothing on and the caller
// keeps the colour it had.
//
//   ColorPickerDialog::instance->open(current, [](engine::Vector3 hsv) { use(hsv); });
class ColorPickerDialog : public engine::Cloneable<ColorPickerDialog>, public engine::SingleInstance<ColorPickerDialog> {
public:
    const char* typeName() const override { return "ColorPickerDialog"; }
    // The built-in template of the dialog.
    static constexpr const char* templatePath = "UI/ColorPickerDialog";

    engine::Ref<engine::GameObject> view;
    engine::Ref<ColorPicker> colorUI;
    std::function<void(engine::Vector3)> onSelect;
    // Bound to select and cancel when the dialog wakes; a screen that drives the wheel itself
    // leaves them empty.
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Button> cancelButton;

    // Shows the view with the colour on the wheel; the callback replaces any earlier one.
    void open(engine::Color start, std::function<void(engine::Vector3)> callback);
    bool isOpen() const;

    // Button handlers.
    void select();
    void cancel();

    void awake() override;
    void onDestroy() override { releaseInstance(); }
};
