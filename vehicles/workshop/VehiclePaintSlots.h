#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "vehicles/workshop/ModBase.h"
#include "vehicles/workshop/ModSkinInfo.h"

class PaintSection;

// A shared paint: a skin id and a colour.
struct PaintSlot {
    std::string skinId;
    engine::Color color{0, 0, 0, 0};
};

// The two paint slots of a vehicle unit, above its paint sections; sections linked to a slot show
// its paint. Also the door to the player's custom skin images under "Skins/".
class VehiclePaintSlots : public engine::Cloneable<VehiclePaintSlots, ModBase> {
public:
    std::vector<PaintSlot> paints{PaintSlot{}, PaintSlot{}};
    // The default custom skins folder.
    std::string skinsDir;

    // Largest custom skin accepted: larger images are refused before decoding.
    static constexpr int maxSkinSize = 2048;
    static constexpr std::size_t maxSkinFileBytes = 16u << 20;

    const char* typeName() const override { return "VehiclePaintSlots"; }

    // The slot's paint; an empty one for an index out of range.
    PaintSlot getPaint(int slot) const;
    // Stores the paint and repaints every section linked to the slot.
    void setPaint(int slot, std::string_view skinId, engine::Color color);
    void refreshSlot(int slot);

    // Slots only: no saved copy, no price. Loading does not repaint.
    void load(const ModData& data) override;
    void save(ModData& data) override;

    // The skins decoded from the images of "Skins/<folder>" (empty: skinsDir), taking gloss from the
    // template. Kept for the program's lifetime and shared by every unit listing the same folder.
    std::vector<ModSkinInfo> loadCustomSkins(std::string_view folder, const ModSkinInfo* templateSkin);
    // Opens the file dialog for one image and copies it into "Skins/<folder>"; `done` runs after.
    void importSkinImage(std::string_view folder, std::function<void()> done);

    // The paint sections below, active or not (collected on first use).
    const std::vector<engine::Ref<PaintSection>>& sections();

    // One image file as a skin, or nothing (refused with a log line: unreadable, corrupt or too large).
    static std::optional<ModSkinInfo> decodeSkinFile(const std::filesystem::path& file);

private:
    std::vector<engine::Ref<PaintSection>> sections_;
    bool sectionsCollected_ = false;
    static std::map<std::string, std::vector<ModSkinInfo>, std::less<>>& customSkinCache();
};
