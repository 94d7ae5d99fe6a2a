#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine
struct TransportCompanyInfo;

// The choice of the transport company the player works for, opened at the depot: one tile per
// company; pressing a tile previews the company's vehicle, choosing makes it the player's company
// (its vehicle out at the depot). Frame thread only.
class TransportCompanySelectScreen : public engine::Cloneable<TransportCompanySelectScreen>,
                                     public engine::SingleInstance<TransportCompanySelectScreen> {
public:
    const char* typeName() const override { return "TransportCompanySelectScreen"; }
    static constexpr const char* templatePath = "UI/TransportCompanySelect";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> view;
    // The tile template (a TransportCompanyItem), kept hidden.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> selectedView;
    engine::Ref<engine::Text> vehicleNameText;
    engine::Ref<engine::Animator> vehicleSwapAnim;
    engine::Ref<engine::GameObject> vehiclePrevImage;
    engine::Ref<engine::GameObject> vehicleNextImage;
    // Name of the company previewed; none until a tile is pressed.
    std::optional<std::string> selected;

    void open();
    void hide();
    bool isOpen() const;
    // One tile per company of the registry, in its order (rebuilt).
    void buildTiles();
    // Null for none.
    void previewCompany(const TransportCompanyInfo* company);
    // The choose button.
    void select();

    void awake() override { claimInstance(); }
    void start() override { buildTiles(); }
    void onDestroy() override { releaseInstance(); }
};

// One company's tile on the choice screen.
class TransportCompanyItem : public engine::Cloneable<TransportCompanyItem> {
public:
    const char* typeName() const override { return "TransportCompanyItem"; }

    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> selectedView;
    std::string company;

    void setCompany(const TransportCompanyInfo& info);
    void press();
    // Each tile's button presses its own item (a listener does not follow a copied tile).
    void awake() override;
    void update() override;
};
