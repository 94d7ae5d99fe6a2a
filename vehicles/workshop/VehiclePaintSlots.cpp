/*
 * Holds the paints that linked sections share, and turns the player's image files into skins.
 * Setting a paint writes the slot first and then has each linked section apply it. Custom skins
 * pass through one static cache keyed by folder name: listing a folder decodes the files not yet
 * cached there, while importing only copies a picked file into the folder, so its skin appears
 * with the next listing.
 */
#include "vehicles/workshop/VehiclePaintSlots.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/services/FileDialog.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/PaintSection.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::Log;

namespace {

// "Skins/<folder>" of the data folder; nothing for a folder name that would leave it.
std::optional<fs::path> skinsFolder(std::string_view folder) {
    fs::path root = engine::Paths::persistentDataPath() / "Skins";
    auto dir = engine::Paths::resolveInside(root, folder);
    if (!dir) Log::error("Refusing skins folder '", folder, "': it leaves ", root.string());
    return dir;
}

// Where the player picks images: the home folder, else the data folder.
fs::path pickerRoot() {
    // HOME may be unset, empty or name a folder that does not exist; each of these falls through
    // to the data folder.
    if (const char* home = std::getenv("HOME"); home && *home && engine::FileSystem::isDirectory(home)) return home;
    return engine::Paths::persistentDataPath();
}

}  // namespace

std::map<std::string, std::vector<ModSkinInfo>, std::less<>>& VehiclePaintSlots::customSkinCache() {
    // Built on first use and guarded by no lock, so calls that reach it belong on one thread.
    static std::map<std::string, std::vector<ModSkinInfo>, std::less<>> cache;
    return cache;
}

PaintSlot VehiclePaintSlots::getPaint(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(paints.size())) return {};
    return paints[static_cast<std::size_t>(slot)];
}

void VehiclePaintSlots::setPaint(int slot, std::string_view skinId, Color color) {
    if (slot < 0 || slot >= static_cast<int>(paints.size())) {
        Log::warning("No paint slot ", slot, " on ", gameObject() ? gameObject()->name() : std::string());
        return;
    }
    paints[static_cast<std::size_t>(slot)] = {std::string(skinId), color};
    refreshSlot(slot);
}

void VehiclePaintSlots::refreshSlot(int slot) {
    // A section is linked when its baseGroup equals the slot index; references that have become
    // null are skipped.
    for (const auto& s : sections())
        if (PaintSection* p = s.get(); p && p->baseGroup == slot) p->applyPaint();
}

const std::vector<engine::Ref<PaintSection>>& VehiclePaintSlots::sections() {
    // The flag, not an empty list, marks the search as done, so a vehicle without sections is not
    // searched on every call. Sections added after the first call are not picked up.
    if (!sectionsCollected_) {
        sectionsCollected_ = true;
        for (auto* p : getComponentsInChildren<PaintSection>(true)) sections_.emplace_back(p);
    }
    return sections_;
}

void VehiclePaintSlots::load(const ModData& data) {
    for (std::size_t i = 0; i < paints.size(); ++i) {
        // The keys carry the slot index: slot 1 reads "skin_1" and "color_1". The fallback colour
        // is white, unlike the transparent black of a newly made slot.
        paints[i].skinId = modValueOr<std::string>(data, "skin_" + std::to_string(i), std::string());
        paints[i].color = modValueOr<Color>(data, "color_" + std::to_string(i), Color::white());
    }
}

void VehiclePaintSlots::save(ModData& data) {
    for (std::size_t i = 0; i < paints.size(); ++i) {
        data.put("color_" + std::to_string(i), paints[i].color);
        data.put("skin_" + std::to_string(i), paints[i].skinId);
    }
}

std::optional<ModSkinInfo> VehiclePaintSlots::decodeSkinFile(const fs::path& file) {
    // With an error code, a missing file is reported through ec instead of by an exception.
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec) {
        Log::warning("Skin refused: ", file.string(), ": ", ec.message());
        return std::nullopt;
    }
    // Checked on disk before the file is read into memory. The limit is 16 << 20 = 16777216 bytes,
    // and a file of exactly that size still passes.
    if (size > maxSkinFileBytes) {
        Log::warning("Skin refused: ", file.string(), ": ", size, " bytes is more than ", maxSkinFileBytes);
        return std::nullopt;
    }
    auto bytes = engine::FileSystem::readAllBytes(file);
    if (!bytes) {
        Log::warning("Skin refused: ", file.string(), ": it cannot be read");
        return std::nullopt;
    }
    int w = 0, h = 0;
    std::string why;
    if (!engine::ImageDecoder::readSize(*bytes, w, h, why)) {
        Log::warning("Skin refused: ", file.string(), ": not a PNG or JPEG image (", why, ")");
        return std::nullopt;
    }
    // The dimensions come from readSize, ahead of loadImage, because a small file can unpack into
    // a very large picture. 2048 x 2048 passes, 2049 x 10 does not.
    if (w <= 0 || h <= 0 || w > maxSkinSize || h > maxSkinSize) {
        Log::warning("Skin refused: ", file.string(), ": ", w, " x ", h, " is larger than ", maxSkinSize, " x ", maxSkinSize);
        return std::nullopt;
    }
    auto tex = engine::Texture2D::create(2, 2);
    if (!tex->loadImage(*bytes)) {
        Log::warning("Skin refused: ", file.string(), ": the image is damaged");
        return std::nullopt;
    }
    tex->setName(file.filename().string());
    tex->compress(false);
    tex->apply(true);
    ModSkinInfo s;
    // The path serves as the id, which loadCustomSkins compares to recognise files it has already
    // decoded.
    s.id = file.string();
    s.showName = file.filename().string();
    s.texture = tex;
    s.hasColor = false;
    s.value = 0;
    return s;
}

std::vector<ModSkinInfo> VehiclePaintSlots::loadCustomSkins(std::string_view folder, const ModSkinInfo* templateSkin) {
    std::string name(folder.empty() ? std::string_view(skinsDir) : folder);
    auto& cache = customSkinCache();
    auto entry = cache.find(name);
    // The entry is made before the folder is checked, so a missing folder returns what was listed
    // earlier, or an empty list on the first call.
    if (entry == cache.end()) entry = cache.emplace(name, std::vector<ModSkinInfo>{}).first;
    if (name.empty()) return entry->second;
    auto dir = skinsFolder(name);
    if (!dir || !engine::FileSystem::isDirectory(*dir)) return entry->second;

    // Rebuilt from the files on disk now: a known path reuses its cached skin, and a skin whose
    // file is gone drops out. The match is by path alone, not by content or date.
    std::vector<ModSkinInfo> list;
    for (const fs::path& file : engine::FileSystem::listFiles(*dir)) {
        if (!engine::FileSystem::isFile(file)) continue;  // gone meanwhile, or a folder
        std::string id = file.string();
        const ModSkinInfo* cached = nullptr;
        for (const auto& s : entry->second)
            if (s.id == id) {
                cached = &s;
                break;
            }
        if (cached) {
            list.push_back(*cached);
            continue;
        }
        auto skin = decodeSkinFile(file);
        // A refused file leaves nothing in the cache, so the next listing tries it, and logs it,
        // again.
        if (!skin) continue;
        // Only a newly decoded skin takes its gloss from the template; a cached one keeps what it
        // got when it was first decoded.
        ModSkinInfo defaults;
        const ModSkinInfo& gloss = templateSkin ? *templateSkin : defaults;
        skin->reflection = gloss.reflection;
        skin->specular = gloss.specular;
        Log::info("Loaded skin: ", id);
        list.push_back(std::move(*skin));
    }
    // Swapped in only after the loop, because the lookup above still searches the old list for
    // each file.
    entry->second = std::move(list);
    return entry->second;
}

void VehiclePaintSlots::importSkinImage(std::string_view folder, std::function<void()> done) {
    // The dialog's callback holds its own copy of the name and does not capture this, so it stays
    // usable if the vehicle or the caller's string is gone when the player answers.
    std::string name(folder.empty() ? std::string_view(skinsDir) : folder);
    engine::FileDialogOptions options;
    options.title = "Load";
    options.buttonText = "Select";
    options.filters = {{"All files", {}}, {"Images", {".jpg", ".png"}}};
    options.defaultFilter = 1;  // ".jpg"
    options.root = pickerRoot();
    options.selectFolders = false;
    options.multiple = false;
    engine::FileDialogService::instance().showLoadDialog(
        std::move(options),
        [name, done = std::move(done)](const std::vector<fs::path>& paths) {
            if (paths.empty() || paths.front().empty()) return;
            const fs::path& source = paths.front();
            auto dir = skinsFolder(name);
            if (!dir) return;
            // Only the picked file's own name is kept: the copy lands in the folder, never beside it.
            auto target = engine::Paths::resolveInside(*dir, source.filename().string());
            // The second test catches a name that resolves to the folder itself.
            if (!target || *target == *dir) {
                Log::error("Skin import failed: '", source.string(), "' names no file");
                return;
            }
            Log::info(target->string(), " - ", source.string());
            std::error_code ec;
            // A size that cannot be read is not refused here; the read below then decides.
            if (auto size = fs::file_size(source, ec); !ec && size > maxSkinFileBytes) {
                Log::error("Skin import failed: ", source.string(), " is larger than ", maxSkinFileBytes, " bytes");
                return;
            }
            auto bytes = engine::FileSystem::readAllBytes(source);
            if (!bytes || !engine::FileSystem::atomicReplace(*target, *bytes)) {
                Log::error("Skin import failed: ", source.string(), " could not be copied to ", target->string());
                return;
            }
            // Runs only once the copy is in place, so a callback that lists the folder again can
            // find the new file. Cancelling, or any failure above, leaves it uncalled.
            if (done) done();
        },
        [] {});
}
