#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "vehicles/workshop/ModSkinInfo.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Material;
class Renderer;
class Texture;
}  // namespace engine
class VehiclePaintSlots;

// Paints the renderers of one vehicle part with a colour and a skin (or, without a material, tints
// the part's lights). Linked to a paint slot of its unit, it takes the slot's skin and colour, so
// several parts share one paint.
class PaintSection : public engine::Cloneable<PaintSection, VehicleMod> {
public:
    // The material painted, matched by name; none: the section tints lights.
    std::shared_ptr<engine::Material> mat;
    engine::Ref<PaintSkinGroup> group;
    // When not empty, replaces the group.
    std::vector<ModSkinInfo> customSkins;
    // Empty: the first skin of the list.
    std::string defaultSkin;
    // The paint slot used when the stored data names none.
    int defaultGroup = -1;
    engine::Color defaultColor = engine::Color::white();
    // Folder of custom skins under "Skins/".
    std::string skinsDir;

    engine::Color color = engine::Color::white();
    std::optional<ModSkinInfo> skin;
    // The linked paint slot, -1 for none.
    int baseGroup = -1;

    PaintSection() = default;
    PaintSection(const PaintSection& other);
    const char* typeName() const override { return "PaintSection"; }

    void start() override;

    // Built once until clearSkinCache: own or group skins, then the unit's custom skins.
    const std::vector<ModSkinInfo>& skinList();
    std::optional<ModSkinInfo> findSkin(std::string_view id);
    void applyPaint();
    void syncFromSlot();
    void setBaseGroup(int slot);
    bool allowsCustomSkins() const;
    void clearSkinCache();
    // Picks an image file for this section's custom skins; `done` runs once it is copied.
    void importSkin(std::function<void()> done);
    // defaultSkin, or the first skin's id.
    std::string defaultSkinId();

    ModSectionKind defaultSection() const override { return ModSectionKind::Paint; }
    void writeData(ModData& data) override;
    void readData(const ModData& data) override;
    void addPriceLines(std::vector<ModPriceLine>& lines) override;
    void apply() override;

    VehiclePaintSlots* paintSlots() const;

private:
    const std::vector<ModSkinInfo>& baseSkins();
    std::shared_ptr<engine::Texture> baseTexture_;
    bool baseTextureTaken_ = false;
    std::vector<ModSkinInfo> skinListCache_;
    bool skinListBuilt_ = false;
};

// Names compared with "(Instance)" removed and blanks trimmed.
std::string paintMaterialName(std::string_view name);

// Puts `make(slot material)` into every material slot of the renderer whose name matches `wanted`
// (both as paintMaterialName gives them) and writes the materials back when any changed.
void replaceNamedMaterials(engine::Renderer& renderer, std::string_view wanted,
                           const std::function<std::shared_ptr<engine::Material>(const engine::Material&)>& make);
