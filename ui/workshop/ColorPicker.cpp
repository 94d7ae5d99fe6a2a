#include "ui/workshop/ColorPicker.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace engine;

ColorPicker::Bounds2 ColorPicker::pickerRect() {
    Bounds2 b{0, 0, 0, 0};
    RectTransform* rt = colorPicker ? colorPicker->rectTransform() : nullptr;
    if (!rt) return b;
    rt->getWorldCorners(corners.data());
    b.minX = Mathf::min(corners[0].x, corners[2].x);
    b.maxX = Mathf::max(corners[0].x, corners[2].x);
    b.minY = Mathf::min(corners[0].y, corners[2].y);
    b.maxY = Mathf::max(corners[0].y, corners[2].y);
    return b;
}

void ColorPicker::moveDotTo(Vector3 world) {
    if (!dot) return;
    Bounds2 b = pickerRect();
    dot->transform()->setPosition({Mathf::clamp(world.x, b.minX, b.maxX), Mathf::clamp(world.y, b.minY, b.maxY), 0.0f});
}

void ColorPicker::refresh() {
    float value = brightness ? brightness->value() : hsv.z;
    if (colorPicker) {
        // The picker's own copy, so two pickers made from one template keep their brightness apart.
        if (!colorPicker->material()) colorPicker->setMaterial(Material::create("Unlit/Color"));
        colorPicker->material()->setFloat("_Brightness", value);
    }
    if (dot && colorPicker) {
        Bounds2 b = pickerRect();
        Vector3 p = dot->transform()->position();
        p = {Mathf::clamp(p.x, b.minX, b.maxX), Mathf::clamp(p.y, b.minY, b.maxY), 0.0f};
        dot->transform()->setPosition(p);
        // A plane without extent picks its lower-left colour rather than dividing by zero.
        float w = b.maxX - b.minX, h = b.maxY - b.minY;
        hsv.x = w > 0.0f ? (p.x - b.minX) / w : 0.0f;
        hsv.y = h > 0.0f ? (p.y - b.minY) / h : 0.0f;
    }
    hsv.z = value;
    color = Color::HSVToRGB(hsv.x, hsv.y, hsv.z, false);
    color.a = 1.0f;
}

void ColorPicker::setHsv(Vector3 value) {
    value = {Mathf::clamp01(value.x), Mathf::clamp01(value.y), Mathf::clamp01(value.z)};
    if (brightness) brightness->setValueWithoutNotify(value.z);
    hsv = value;
    if (dot && colorPicker) {
        Bounds2 b = pickerRect();
        dot->transform()->setPosition({Mathf::lerp(b.minX, b.maxX, value.x), Mathf::lerp(b.minY, b.maxY, value.y), 0.0f});
    }
    refresh();
    reported_ = color;
}

void ColorPicker::setColor(Color c) {
    Vector3 v;
    Color::RGBToHSV(c, v.x, v.y, v.z);
    setHsv(v);
}

void ColorPicker::onInitializePotentialDrag(PointerEventData& e) {
    // The dot follows the finger from the first movement on.
    e.useDragThreshold = false;
}

bool ColorPicker::startedOnPlane(const PointerEventData& e) const {
    GameObject* pressed = e.rawPointerPress.get();
    if (!pressed) pressed = e.pointerPressRaycast.gameObject.get();
    if (!pressed || !colorPicker) return true;  // a drag sent straight to the picker
    // The picker may sit on a view that also holds the slider and buttons: only drags that begin
    // on the plane (or the dot on it) pick.
    Transform* plane = colorPicker->transform();
    for (Transform* t = pressed->transform(); t; t = t->parent())
        if (t == plane || (dot && t == dot->transform())) return true;
    return false;
}

void ColorPicker::onBeginDrag(PointerEventData& e) {
    dragging_ = startedOnPlane(e);
    if (dragging_) moveDotTo({e.position.x, e.position.y, 0.0f});
}

void ColorPicker::onDrag(PointerEventData& e) {
    if (dragging_) moveDotTo({e.position.x, e.position.y, 0.0f});
}

void ColorPicker::awake() {
    if (colorPicker && colorPicker->material())
        colorPicker->setMaterial(Material::create(*colorPicker->material()));
}

void ColorPicker::update() {
    refresh();
    if (!(color == reported_)) {
        reported_ = color;
        if (onColorChanged) onColorChanged(color);
    }
}
