#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class DecalEditorPanel;
struct ModDecalInfo;

// A decal tile of the decal panel: dragged onto the vehicle it places a decal there; its buy button
// adds one to those held (decals cost nothing here).
class DecalItem : public engine::Cloneable<DecalItem>,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
public:
    const char* typeName() const override { return "DecalItem"; }

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> buyButton;
    // The price view and its text.
    engine::Ref<engine::GameObject> moneyView;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::GameObject> countView;

    // The catalogue entry of the panel's mod, by id (the entry lives with the mod).
    void bind(DecalEditorPanel* panel, const std::string& decalId);
    ModDecalInfo* decal() const;
    void refreshCount();
    void buy();
    // Places a decal under the screen point, when a ray from the main camera meets a decal area.
    bool placeDecal(engine::Vector2 screenPoint);

    void onBeginDrag(engine::PointerEventData&) override {}
    void onDrag(engine::PointerEventData&) override {}
    void onEndDrag(engine::PointerEventData& e) override;

    void awake() override;

private:
    engine::Ref<DecalEditorPanel> panel_;
    std::string decalId_;
};
