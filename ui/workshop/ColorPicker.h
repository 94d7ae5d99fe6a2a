#pragma once
#include <array>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Graphic;
class Slider;
}  // namespace engine

// A colour picked on a hue/saturation plane (hue left to right, saturation bottom to top) with a
// brightness slider. A drag on the picker moves the dot; every frame the dot's place and the slider
// give `hsv` and `color`.
//
//   picker->setColor(current);                       // show the colour the caller has
//   picker->onColorChanged = [](engine::Color c) { preview(c); };
class ColorPicker : public engine::Cloneable<ColorPicker>,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::InitializePotentialDragHandler {
public:
    const char* typeName() const override { return "ColorPicker"; }

    // The value (brightness), 0..1.
    engine::Ref<engine::Slider> brightness;
    // The plane; its material's "_Brightness" follows the slider.
    engine::Ref<engine::Graphic> colorPicker;
    // Marks the picked point.
    engine::Ref<engine::GameObject> dot;
    engine::Vector3 hsv{0.0f, 0.0f, 1.0f};
    engine::Color color = engine::Color::white();
    // Called in the frame the picked colour changes (not for setColor).
    std::function<void(engine::Color)> onColorChanged;

    engine::Vector3 getHsv() const { return hsv; }
    engine::Color getColor() const { return color; }
    // Puts the dot and the slider where they show this colour and takes it as the picked one.
    void setColor(engine::Color c);
    void setHsv(engine::Vector3 value);

    // Moves the dot under a world (overlay: screen) point, kept inside the plane.
    void moveDotTo(engine::Vector3 world);
    // Reads the dot and the slider into hsv and color.
    void refresh();

    void onInitializePotentialDrag(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;

    void awake() override;
    void update() override;

private:
    struct Bounds2 {
        float minX, maxX, minY, maxY;
    };
    Bounds2 pickerRect();
    bool startedOnPlane(const engine::PointerEventData& e) const;
    bool dragging_ = false;
    std::array<engine::Vector3, 4> corners{};
    engine::Color reported_ = engine::Color::white();
};
