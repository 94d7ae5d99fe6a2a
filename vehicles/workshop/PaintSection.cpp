/*
 * Works out a section's skin and colour and puts them on the renderers or lights that belong to
 * it. Stored data comes in through readData; a linked slot of the VehiclePaintSlots above then
 * overrides it in syncFromSlot, and applyPaint writes the result out. For a linked section, apply
 * hands the choice to the slot instead of painting. The skin list is cached until clearSkinCache,
 * so newly added custom skins appear only after that call.
 */
#include "vehicles/workshop/PaintSection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "vehicles/parts/LightFlare.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/VehiclePaintSlots.h"

using engine::Color;
using engine::Log;

namespace {

constexpr std::string_view kResourcePrefix = "Resources/";
constexpr const char* kDefaultGroup = "Mod/PaintGroupDefault";

bool sameColor(Color a, Color b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares squared distance: a difference of 0.00001 in one channel is the limit, while one
    // step of an 8-bit channel (about 0.0039) is far above it.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// True when the nearest paint section of the component's object (itself or above) is on `owner`.
bool paintedBy(const engine::Component* c, const engine::GameObject* owner) {
    // A search from an outer section also finds the parts of a section nested below it; this test
    // leaves those to the inner one.
    auto* nearest = c->getComponentInParent<PaintSection>(true);
    return nearest && nearest->gameObject() == owner;
}

}  // namespace

std::string paintMaterialName(std::string_view name) {
    std::string n(name);
    // 10 is the length of "(Instance)". The search starts over after each removal, so " Body
    // (Instance) (Instance)" ends as "Body" once trimmed.
    for (auto at = n.find("(Instance)"); at != std::string::npos; at = n.find("(Instance)")) n.erase(at, 10);
    auto first = n.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = n.find_last_not_of(" \t\r\n");
    return n.substr(first, last - first + 1);
}

void replaceNamedMaterials(engine::Renderer& renderer, std::string_view wanted,
                           const std::function<std::shared_ptr<engine::Material>(const engine::Material&)>& make) {
    std::string name = paintMaterialName(wanted);
    auto materials = renderer.sharedMaterials();
    bool changed = false;
    for (auto& m : materials) {
        // Empty material slots are skipped, so `make` gets a real material each time.
        if (!m || paintMaterialName(m->name()) != name) continue;
        m = make(*m);
        changed = true;
    }
    if (changed) renderer.setSharedMaterials(std::move(materials));
}

// A copy paints with the same skins but finds its own base texture and list.
PaintSection::PaintSection(const PaintSection& other)
    : engine::Cloneable<PaintSection, VehicleMod>(other), mat(other.mat), group(other.group),
      customSkins(other.customSkins), defaultSkin(other.defaultSkin), defaultGroup(other.defaultGroup),
      defaultColor(other.defaultColor), skinsDir(other.skinsDir), color(other.color), skin(other.skin),
      baseGroup(other.baseGroup) {}

void PaintSection::start() { applyPaint(); }

VehiclePaintSlots* PaintSection::paintSlots() const { return getComponentInParent<VehiclePaintSlots>(true); }

const std::vector<ModSkinInfo>& PaintSection::baseSkins() {
    // Static, so the reference returned for a section without skins stays valid after the call.
    static const std::vector<ModSkinInfo> none;
    if (!customSkins.empty()) return customSkins;
    if (!group) {
        // The default group is kept in `group`, so it loads once and allowsCustomSkins then
        // follows its setting.
        if (auto* tpl = engine::Resources::load<engine::GameObject>(kDefaultGroup)) group = tpl->getComponent<PaintSkinGroup>();
    }
    return group ? group->skins : none;
}

std::string PaintSection::defaultSkinId() {
    if (!defaultSkin.empty()) return defaultSkin;
    // Reads baseSkins rather than calling skinList, which itself calls this method while building
    // the list.
    const auto& list = skinListBuilt_ ? skinListCache_ : baseSkins();
    return list.empty() ? std::string() : list.front().id;
}

bool PaintSection::allowsCustomSkins() const { return !group || !group->disableMoreSkins; }

const std::vector<ModSkinInfo>& PaintSection::skinList() {
    if (skinListBuilt_) return skinListCache_;
    // baseSkins runs before allowsCustomSkins is asked, because it may fill in `group`. The built
    // flag is set before defaultSkinId, which then reads the list just copied.
    skinListCache_ = baseSkins();
    skinListBuilt_ = true;
    std::string defaultId = defaultSkinId();
    VehiclePaintSlots* slots = paintSlots();
    if (slots && allowsCustomSkins()) {
        const ModSkinInfo* tpl = nullptr;
        for (const auto& s : skinListCache_)
            if (s.id == defaultId) {
                tpl = &s;
                break;
            }
        std::optional<ModSkinInfo> tplCopy;
        if (tpl) tplCopy = *tpl;  // the list grows below
        auto custom = slots->loadCustomSkins(skinsDir, tplCopy ? &*tplCopy : nullptr);
        // Custom skins go after the base skins, so the first base skin remains the fallback
        // default.
        skinListCache_.insert(skinListCache_.end(), custom.begin(), custom.end());
    }
    return skinListCache_;
}

void PaintSection::clearSkinCache() {
    skinListCache_.clear();
    skinListBuilt_ = false;
}

std::optional<ModSkinInfo> PaintSection::findSkin(std::string_view id) {
    if (id.starts_with(kResourcePrefix)) {
        std::string_view path = id.substr(kResourcePrefix.size());
        // A profile or configuration text names this path: it stays inside the resources.
        auto normalized = engine::Resources::normalize(path);
        if (!normalized) {
            Log::error("Refused skin ", id, ": it leaves the resources");
            return std::nullopt;
        }
        auto* tex = engine::Resources::load<engine::Texture2D>(*normalized);
        Log::info("Load Skin in resources ", id);
        if (!tex) return std::nullopt;
        ModSkinInfo s;
        s.id = std::string(id);
        s.texture = tex->shared<engine::Texture>();
        // Without colour, applyPaint paints it white; with value 0, its price line costs nothing.
        s.hasColor = false;
        s.value = 0;
        return s;
    }
    const auto& list = skinList();
    for (const auto& s : list)
        if (s.id == id) return s;
    // An unknown id, such as a custom skin whose file is gone, falls back to the default skin. The
    // returned skin's id can therefore differ from the one asked for; the result is empty only
    // when the default is not in the list either.
    std::string defaultId = defaultSkinId();
    for (const auto& s : list)
        if (s.id == defaultId) return s;
    return std::nullopt;
}

void PaintSection::syncFromSlot() {
    // When there are no slots above, or the slot's skin cannot be found, the link is dropped and
    // the section goes on with its own skin and colour.
    if (baseGroup < 0) return;
    VehiclePaintSlots* slots = paintSlots();
    if (!slots) {
        baseGroup = -1;
        return;
    }
    PaintSlot slot = slots->getPaint(baseGroup);
    if (auto s = findSkin(slot.skinId)) {
        skin = std::move(s);
        color = slot.color;
    } else {
        baseGroup = -1;
    }
}

void PaintSection::setBaseGroup(int slot) {
    // Any negative slot becomes -1, the one value for "not linked".
    baseGroup = slot < 0 ? -1 : slot;
    syncFromSlot();
}

void PaintSection::applyPaint() {
    // The slot is read first, so a change made through another linked section is picked up before
    // painting.
    syncFromSlot();
    // The material's own texture is fetched once and kept for skins that bring none.
    if (!baseTextureTaken_ && mat) {
        baseTextureTaken_ = true;
        baseTexture_ = mat->getTexture("_MainTex");
    }
    if (!skin) return;
    Color c = skin->hasColor ? color : Color::white();
    if (mat) {
        std::string wanted = paintMaterialName(mat->name());
        const ModSkinInfo& s = *skin;
        for (auto* r : getComponentsInChildren<engine::Renderer>(true)) {
            if (!paintedBy(r, gameObject())) continue;
            replaceNamedMaterials(*r, wanted, [&](const engine::Material& source) {
                auto m = engine::Material::create(source);
                // Alpha comes from the skin; the alpha of the section's colour is not used on
                // materials.
                m->setColor(Color(c.r, c.g, c.b, s.alpha));
                m->setFloat("_ReflectIntensity", s.reflection);
                m->setColor("_SpecColor", Color(s.specular, s.specular, s.specular, 1.0f));
                m->setFloat("_Reflect", s.reflection > 0.0f ? 1.0f : 0.0f);
                // The source is whatever the slot holds now, perhaps an earlier skin's paint, so a
                // skin without a texture must put the base texture back explicitly.
                m->setTexture("_MainTex", s.texture ? s.texture : baseTexture_);
                return m;
            });
        }
        // Lights and flares are tinted only by sections without a material.
        return;
    }
    for (auto* l : getComponentsInChildren<engine::Light>(true))
        if (paintedBy(l, gameObject())) l->setColor(c);
    for (auto* f : getComponentsInChildren<LightFlare>(true))
        if (paintedBy(f, gameObject())) f->colorTint = c;
}

void PaintSection::readData(const ModData& data) {
    color = modValueOr<Color>(data, "color", defaultColor);
    // Cleared before the lookups below, so they work on a freshly built list.
    clearSkinCache();
    std::string id = modValueOr<std::string>(data, "skin_texture", defaultSkinId());
    // Skin and colour are set before applyPaint, which replaces them from the slot if the link
    // holds and keeps them if it does not.
    skin = findSkin(id);
    baseGroup = modValueOr<std::int32_t>(data, "group", defaultGroup);
    applyPaint();
}

void PaintSection::writeData(ModData& data) {
    data.put("color", color);
    data.put("skin_texture", skin ? skin->id : std::string());
    data.put("group", static_cast<std::int32_t>(baseGroup));
}

void PaintSection::apply() {
    VehiclePaintSlots* slots = baseGroup >= 0 ? paintSlots() : nullptr;
    if (!slots) {
        applyPaint();
        return;
    }
    // The link makes the slot the owner of the paint, so nothing is painted directly here.
    slots->setPaint(baseGroup, skin ? skin->id : std::string(), color);
}

void PaintSection::addPriceLines(std::vector<ModPriceLine>& lines) {
    if (!skin) return;
    std::string savedId = modValueOr<std::string>(savedData(), "skin_texture", defaultSkinId());
    // No line when both skin and colour equal the saved or default ones. A new colour alone is
    // charged at the skin's full price.
    if (skin->id == savedId && sameColor(color, modValueOr<Color>(savedData(), "color", defaultColor))) return;
    lines.push_back({this, "paint", skin->value});
}

void PaintSection::importSkin(std::function<void()> done) {
    VehiclePaintSlots* slots = paintSlots();
    if (!slots) {
        Log::warning("No paint slots above ", gameObject()->name(), ": custom skins cannot be added");
        // `done` does not run in this case, so a caller cannot count on it.
        return;
    }
    slots->importSkinImage(skinsDir, std::move(done));
}
