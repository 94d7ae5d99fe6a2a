// What rewards are made of: the inventory items' templates ("Items/"), the rewards' icons
// ("Icons/": currencies, experience, items and the catalogue's vehicles) drawn in code, and the
// roulette's tick.
#include <cmath>
#include <string>
#include <vector>

#include "career/RewardInfo.h"
#include "content/ContentRegistration.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "ui/services/RouletteScreen.h"

using namespace engine;

namespace {

enum class Shape { Coin, Gem, Star, Box, Vehicle };

// Inside the shape at (x, y) in -1..1, with a soft edge width `e`: 0 outside, 1 inside.
float coverage(Shape shape, float x, float y, float e) {
    // The ramp is centred on the outline. With e = 0.0625, d = 0 gives 0.5, d = -0.03125 gives 1
    // and d = 0.03125 gives 0.
    auto edge = [e](float d) { return Mathf::clamp01(0.5f - d / e); };  // d: signed distance, < 0 inside
    switch (shape) {
        case Shape::Coin: return edge(std::sqrt(x * x + y * y) - 0.85f);
        // A diamond with its tips at x = ±0.8 and y = ±0.95. The sum is not a true distance: it
        // grows faster than one per unit, so this edge is a little sharper than the coin's.
        case Shape::Gem: return edge(std::fabs(x) / 0.8f + std::fabs(y) / 0.95f - 1.0f);
        case Shape::Star: {
            // Five points: the radius swings with the angle.
            const float a = std::atan2(y, x) + Mathf::PI / 2.0f;
            // The absolute cosine peaks every 72 degrees, which makes five tips; the radius runs
            // from 0.45 in the notches to 0.9 at the tips. Where atan2 jumps by a full turn, 2.5 *
            // a shifts by 5 pi, which the absolute cosine does not notice, so there is no seam.
            const float r = 0.45f + 0.45f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
            return edge(std::sqrt(x * x + y * y) - r);
        }
        case Shape::Box: return edge(std::max(std::fabs(x), std::fabs(y)) - 0.75f);
        case Shape::Vehicle: {
            // A cab and a body over two wheels.
            const float body = std::max(std::fabs(x - 0.2f) - 0.65f, std::fabs(y - 0.05f) - 0.3f);
            // The cab spans x -0.9..-0.3 and y -0.25..0.55, overlapping the body, which spans x
            // -0.45..0.85 and y -0.25..0.35.
            const float cab = std::max(std::fabs(x + 0.6f) - 0.3f, std::fabs(y - 0.15f) - 0.4f);
            const float wheels = std::min(std::hypot(x + 0.5f, y + 0.45f), std::hypot(x - 0.45f, y + 0.45f)) - 0.2f;
            // The smallest distance wins, which joins the parts into one outline. The wheels' tops
            // at y = -0.25 just touch the body's underside.
            return edge(std::min({body, cab, wheels}));
        }
    }
    return 0.0f;
}

std::shared_ptr<Sprite> icon(const std::string& name, Shape shape, Color color) {
    constexpr int size = 64;
    auto t = Texture2D::create(size, size, TextureFormat::RGBA32, false);
    t->setName(name);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Samples at pixel centres: px = 0 gives -0.984 and px = 63 gives 0.984, so the
            // picture is symmetric about 0.
            const float x = (float(px) + 0.5f) / size * 2.0f - 1.0f;
            const float y = (float(py) + 0.5f) / size * 2.0f - 1.0f;
            // One pixel is 2 / 64 wide in these coordinates, so the edge fades over two pixels.
            const float a = coverage(shape, x, y, 4.0f / size);
            // Lit from the top left.
            const float shade = 0.8f + 0.2f * Mathf::clamp01(0.5f - 0.5f * x + 0.5f * y);
            // The shape lives in the alpha alone; the look's own alpha is not used. Pixels outside
            // keep the icon's colour, so blending at the edge brings in no dark fringe.
            t->setPixel(px, py, Color(color.r * shade, color.g * shade, color.b * shade, a));
        }
    t->apply();
    return Sprite::fromTexture(t);
}

// The path points at a string literal, so a copied look stays valid for the whole run.
struct IconLook {
    const char* path;
    Shape shape;
    Color color;
};

const std::vector<IconLook>& icons() {
    static const std::vector<IconLook> all = {
        {"Icons/Money", Shape::Coin, Color(0.98f, 0.78f, 0.2f, 1)},
        {"Icons/Gems", Shape::Gem, Color(0.3f, 0.85f, 0.95f, 1)},
        {"Icons/Xp", Shape::Star, Color(0.72f, 0.45f, 0.95f, 1)},
        {"Icons/Items/RepairKit", Shape::Box, Color(0.85f, 0.25f, 0.2f, 1)},
        {"Icons/Items/FuelCan", Shape::Box, Color(0.3f, 0.7f, 0.3f, 1)},
        {"Icons/Vehicles/TractorSemitrailer", Shape::Vehicle, Color(0.85f, 0.3f, 0.25f, 1)},
        {"Icons/Vehicles/TractorFlatbed", Shape::Vehicle, Color(0.3f, 0.45f, 0.85f, 1)},
        {"Icons/Vehicles/CityBus", Shape::Vehicle, Color(0.95f, 0.7f, 0.15f, 1)},
        {"Icons/Vehicles/Semitrailer", Shape::Vehicle, Color(0.75f, 0.75f, 0.78f, 1)},
        {"Icons/Vehicles/FlatbedSemitrailer", Shape::Vehicle, Color(0.55f, 0.45f, 0.35f, 1)},
    };
    return all;
}

struct ItemEntry {
    const char* id;
    const char* sprite;
};

// A rising two-tone tick, short enough to repeat many times a second while the strip runs fast.
std::shared_ptr<AudioClip> tick() {
    constexpr int rate = 22050;
    // 22050 / 25 = 882 frames, which is 40 ms.
    constexpr int frames = rate / 25;
    return AudioClip::createLazy("RouleteSound", frames, 1, rate, [] {
        std::vector<float> s(frames);
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / rate;
            // Falls to about 0.03 by the last frame, so the clip ends almost silent instead of
            // with a click.
            const float env = std::exp(-t * 90.0f);
            // The two sines add up to at most 1.5, and 0.6 * 1.5 = 0.9 keeps the samples within
            // -1..1.
            s[size_t(i)] = 0.6f * env * (std::sin(2.0f * Mathf::PI * 1400.0f * t) + 0.5f * std::sin(2.0f * Mathf::PI * 2100.0f * t));
        }
        return s;
    });
}

const ContentRegistration registration([] {
    for (const IconLook& look : icons()) {
        const IconLook copy = look;
        Resources::registerAsset<Sprite>(look.path, [copy] { return icon(copy.path, copy.shape, copy.color); });
    }
    // Captured by value, since the loop variable is gone by the time a builder runs. The sprite
    // strings must repeat paths from icons(), or an item would name a picture not registered here.
    for (ItemEntry item : {ItemEntry{"RepairKit", "Icons/Items/RepairKit"}, ItemEntry{"FuelCan", "Icons/Items/FuelCan"}})
        Resources::registerTemplate(std::string(ItemCatalog::folder) + "/" + item.id, [item] {
            GameObject* g = GameObject::createTemplate(item.id);
            auto* d = g->addComponent<ItemDefinition>();
            d->id = item.id;
            d->sprite = item.sprite;
            return g;
        });
    // The key is put together from the screen's own constant, so renaming the sound there renames
    // it here too.
    Resources::registerAsset<AudioClip>(std::string("Sounds/") + RouletteScreen::tickSound, [] { return tick(); });
});

}  // namespace
