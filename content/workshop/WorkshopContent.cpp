/*
 * Generates the workshop's paint skins in code, so no image files are needed for them. Pattern
 * functions map u and v to a colour and paint turns them into textures. The skins of the first
 * table are registered as textures and listed in the default paint group; those of the second are
 * packed as PNG data into the "Skins" text asset instead.
 */
#include "content/workshop/WorkshopContent.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/math/Perlin.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "vehicles/workshop/ModSkinInfo.h"

using engine::Color;
using engine::GameObject;
using engine::Resources;
using engine::Texture2D;
using WorkshopContent::paint;
using WorkshopContent::Pattern;

// Samples the pattern at pixel centres, so u and v stay strictly between 0 and 1: at size 128 they
// run from about 0.004 to 0.996. Patterns that cut the range into cells rely on this to never
// reach a ninth cell.
std::shared_ptr<Texture2D> WorkshopContent::paint(int size, const Pattern& pattern) {
    auto tex = Texture2D::create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tex->setPixel(x, y, pattern((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size)));
    tex->apply(true);
    return tex;
}

namespace {

// Skin patterns: light where the colour shows, dark where the stripes or spots are.
Color stripes(float u, float) { return std::fmod(u * 8.0f, 1.0f) < 0.5f ? Color::white() : Color(0.55f, 0.55f, 0.55f, 1); }
// Eight by eight fields. At u = 0.2, v = 0.1 the cell numbers 1 and 0 add up to an odd sum and
// give white; at 0.1, 0.1 the sum is 0 and the field is dark.
Color checker(float u, float v) {
    bool odd = (int(u * 8.0f) + int(v * 8.0f)) % 2 == 1;
    return odd ? Color::white() : Color(0.3f, 0.3f, 0.3f, 1);
}
Color camo(float u, float v) {
    float n = engine::Perlin::noise(u * 6.0f, v * 6.0f);
    return n > 0.62f ? Color(0.25f, 0.3f, 0.2f, 1) : n > 0.45f ? Color(0.55f, 0.6f, 0.4f, 1) : Color(0.8f, 0.78f, 0.6f, 1);
}
// Above the wavy edge all is dark; below it the colour runs from yellow at v = 0 to red at the
// edge. With the edge at 0.4, v = 0.2 lies halfway between the two.
Color flames(float u, float v) {
    float edge = 0.35f + 0.15f * std::sin(u * 25.0f) + 0.1f * engine::Perlin::noise(u * 10.0f, 3.0f);
    if (v > edge) return Color(0.1f, 0.1f, 0.12f, 1);
    return Color::lerp(Color(1.0f, 0.9f, 0.2f, 1), Color(0.9f, 0.2f, 0.05f, 1), v / std::max(edge, 0.01f));
}
Color waves(float u, float v) {
    float w = 0.5f + 0.5f * std::sin((v + 0.08f * std::sin(u * 12.0f)) * 30.0f);
    return Color::lerp(Color(0.1f, 0.3f, 0.7f, 1), Color(0.85f, 0.95f, 1.0f, 1), w);
}
struct SkinDef {
    const char* name;
    Pattern pattern;
    int value;
    bool video;
};
const SkinDef kGroupSkins[] = {
    {"Stripes", stripes, 500, false},
    {"Checker", checker, 800, false},
    {"Camo", camo, 1200, true},
};
const SkinDef kBundleSkins[] = {
    {"Flames", flames, 0, false},
    {"Waves", waves, 0, false},
};

// Used both to register and to load the textures, which keeps the two in step.
std::string skinTexturePath(const char* name) { return std::string("Textures/Skins/") + name; }

// "Plain" comes first and has no texture; it is also the skin id a vehicle's paint slot falls back
// to. A skin whose texture fails to load stays in the list without one.
GameObject* buildDefaultGroup() {
    GameObject* o = GameObject::createTemplate("PaintGroupDefault");
    auto* group = o->addComponent<PaintSkinGroup>();
    ModSkinInfo plain;
    plain.id = "Plain";
    plain.showName = "Plain";
    group->skins.push_back(plain);
    for (const SkinDef& d : kGroupSkins) {
        ModSkinInfo s;
        s.id = d.name;
        s.showName = d.name;
        s.value = d.value;
        s.video = d.video;
        if (auto* tex = Resources::load<Texture2D>(skinTexturePath(d.name))) s.texture = tex->shared<engine::Texture>();
        group->skins.push_back(std::move(s));
    }
    return o;
}

void registerAll() {
    for (const SkinDef& d : kGroupSkins) {
        Pattern p = d.pattern;
        Resources::registerAsset<Texture2D>(skinTexturePath(d.name), [p] { return paint(128, p); });
    }
    Resources::registerTemplate("Mod/PaintGroupDefault", buildDefaultGroup);
    Resources::registerAsset<engine::TextAsset>(
        "Skins", [] { return std::make_shared<engine::TextAsset>("Skins", WorkshopContent::buildSkinBundle()); });
}

const ContentRegistration registration(registerAll);

}  // namespace

// A reader has to follow this exact order: a leading 1, the folder, the number of skins, then for
// each skin its path, the PNG's length in bytes and the bytes themselves. The count comes from the
// table, so a new row there needs no change here.
std::vector<std::uint8_t> WorkshopContent::buildSkinBundle() {
    engine::MemoryStream stream;
    engine::BinaryWriter w(stream);
    w.writeInt32(1);
    w.writeString(kSkinsFolder);
    w.writeInt32(static_cast<std::int32_t>(std::size(kBundleSkins)));
    for (const SkinDef& d : kBundleSkins) {
        w.writeString(std::string(kSkinsFolder) + "/" + d.name + ".png");
        auto png = paint(128, d.pattern)->encodeToPNG();
        w.writeInt32(static_cast<std::int32_t>(png.size()));
        w.writeBytes(png);
    }
    return stream.takeBytes();
}
