#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "world/sections/WorldSection.h"

// One entry of the editor's object palette: dragging it into the view places a new element of its
// template in the map, moves it with the pointer over the ground and other elements, snaps it and
// selects it when dropped. Only the left button drags.
class ObjectPaletteItem : public engine::Cloneable<ObjectPaletteItem>,
                          public engine::BeginDragHandler,
                          public engine::DragHandler,
                          public engine::EndDragHandler,
                          public engine::PointerEnterHandler,
                          public engine::PointerExitHandler {
public:
    const char* typeName() const override { return "ObjectPaletteItem"; }
    // How far ahead of the camera a drop lands whose ray never meets the ground (above the horizon).
    static constexpr float horizonDropDistance = 30.0f;

    // The template: a world section, or a plain placed object (buildings, props), which is placed and
    // moved the same way but not selected (the selection edits sections).
    engine::Ref<WorldObject> baseObject;

    // The scene point under the pointer: the nearest surface other than the dragged element, else the
    // level plane through the map origin; above the horizon, a point `horizonDropDistance` ahead of
    // the camera on the level of the plane. `dragged` is the element being moved (or null).
    static engine::Vector3 pointerToWorld(const engine::Ray& ray, const WorldObject* dragged);
    engine::Vector3 pointerToWorld(engine::Vector2 screen) const;

    // The gesture at screen points (the drag handlers call these for the left button).
    WorldObject* beginAt(engine::Vector2 screen);
    void dragTo(engine::Vector2 screen);
    WorldObject* endAt(engine::Vector2 screen);
    WorldObject* dragged() const { return element_.get(); }

    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onPointerEnter(engine::PointerEventData& e) override;
    void onPointerExit(engine::PointerEventData& e) override;

private:
    engine::Ref<WorldObject> element_;
};

// The picture on a palette entry: shows the template it is given (the game's object picture).
class PalettePicture {
public:
    virtual ~PalettePicture() = default;
    virtual void showObject(engine::GameObject* object) = 0;
};

// One tab of the palette: every template under "Editor/Objects" of its section kind, an entry each
// (a clone of `baseItem` under `view`, its picture given the template), filled when it starts. Plain placed objects, which have no
// section, are listed under Others.
class EditorObjectCatalog : public engine::Cloneable<EditorObjectCatalog> {
public:
    const char* typeName() const override { return "EditorObjectCatalog"; }
    static constexpr const char* folder = "Editor/Objects";

    SectionKind type = SectionKind::None;
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;

    void fill();
    void start() override { fill(); }
};
