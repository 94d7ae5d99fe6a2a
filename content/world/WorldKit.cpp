/*
 * Generates the look of the world content in code and assembles it from primitives. A material
 * name selects a pattern, colour and tiling; makeTexture() paints the pattern texel by texel, and
 * material() caches the result so that parts share it. Builders call root() first for the template
 * and its WorldObject, then hang parts beneath it. Brush masks take a separate path and keep their
 * shape in the alpha channel.
 */
#include "content/world/WorldKit.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace WorldKit {

namespace {
// Scales the colour channels without limiting them and leaves alpha alone; makeTexture() clamps
// the result.
Color shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// Brightness of one texel of the pattern (about 1), u and v in 0..1 over the texture.
float patternValue(Pattern p, float u, float v, Random::State& rnd) {
    // Drawn before the switch, so every texel uses up at least one random number, even where the
    // pattern ignores the grain. Moving it would change the generated textures.
    const float grain = 0.9f + 0.2f * rnd.value();
    switch (p) {
        case Pattern::Noise:
            return 0.85f + 0.3f * rnd.value();
        case Pattern::Bricks: {
            // Four courses of bricks, every other one offset by half a brick; light mortar joints.
            const float rows = 8.0f, cols = 4.0f;
            // Row and column counts are whole numbers and the row count is even, so the half-brick
            // offset still alternates where the texture repeats. For example, v 0.2 gives r 1.6,
            // an odd course, which is shifted by 0.5.
            float r = v * rows;
            float c = u * cols + (static_cast<int>(r) % 2 == 0 ? 0.0f : 0.5f);
            float fr = r - std::floor(r), fc = c - std::floor(c);
            bool joint = fr < 0.12f || fc < 0.06f;
            return joint ? 1.35f : grain * (0.9f + 0.1f * std::sin(std::floor(c) * 12.9f + std::floor(r) * 78.2f));
        }
        case Pattern::Planks: {
            float r = v * 6.0f;
            float fr = r - std::floor(r);
            // The row term shifts the phase, so the wood grain does not line up from plank to
            // plank. Over u from 0 to 1 the sine makes 20 whole turns and meets itself at the
            // edge.
            float rings = 0.06f * std::sin((u * 40.0f + std::floor(r) * 3.1f) * Mathf::PI);
            return fr < 0.07f ? 0.6f : grain + rings;
        }
        case Pattern::Stripes:
            // Eight bands alternate between full and 82 percent brightness: u 0.3 falls in band 2
            // and stays bright, u 0.4 in band 3 and is darkened.
            return (static_cast<int>(u * 8.0f) % 2 == 0 ? 1.0f : 0.82f) * grain;
        case Pattern::Tiles: {
            float fu = u * 4.0f - std::floor(u * 4.0f), fv = v * 4.0f - std::floor(v * 4.0f);
            return (fu < 0.05f || fv < 0.05f) ? 0.7f : grain;
        }
        case Pattern::Leaves: {
            // A second draw sorts the texels: below 0.2 is a dark gap, above 0.9 a bright leaf,
            // and the rest keep the grain.
            float n = rnd.value();
            return n < 0.2f ? 0.65f : (n > 0.9f ? 1.25f : grain);
        }
    }
    // Reached only by a value outside the enum; it leaves the base colour unchanged.
    return 1.0f;
}

struct MaterialLook {
    Pattern pattern;
    Color colour;
    float tiling;
};

// The built-in world materials: pattern, base colour and how often the texture repeats per part.
const std::map<std::string, MaterialLook>& looks() {
    // The key is also hashed into the texture seed by material(), so renaming an entry changes its
    // grain as well as its lookup. Alpha has no effect here because makeTexture() writes 1, which
    // makes even Glass opaque.
    static const std::map<std::string, MaterialLook> all = {
        {"Asphalt", {Pattern::Noise, Color(0.22f, 0.22f, 0.23f, 1), 4}},
        {"Bark", {Pattern::Stripes, Color(0.38f, 0.26f, 0.16f, 1), 1}},
        {"Birch", {Pattern::Stripes, Color(0.86f, 0.84f, 0.78f, 1), 1}},
        {"Brick", {Pattern::Bricks, Color(0.62f, 0.3f, 0.22f, 1), 3}},
        {"Concrete", {Pattern::Noise, Color(0.66f, 0.66f, 0.63f, 1), 2}},
        {"Glass", {Pattern::Tiles, Color(0.45f, 0.6f, 0.7f, 1), 2}},
        {"Leaves", {Pattern::Leaves, Color(0.22f, 0.46f, 0.18f, 1), 1}},
        {"LightLeaves", {Pattern::Leaves, Color(0.4f, 0.58f, 0.22f, 1), 1}},
        {"Metal", {Pattern::Noise, Color(0.5f, 0.52f, 0.55f, 1), 1}},
        {"MetalRoof", {Pattern::Stripes, Color(0.42f, 0.45f, 0.5f, 1), 3}},
        {"Paint", {Pattern::Noise, Color(0.92f, 0.85f, 0.2f, 1), 1}},
        {"Pine", {Pattern::Leaves, Color(0.1f, 0.3f, 0.14f, 1), 1}},
        {"Plaster", {Pattern::Noise, Color(0.86f, 0.8f, 0.68f, 1), 2}},
        {"RedMetal", {Pattern::Stripes, Color(0.62f, 0.16f, 0.12f, 1), 2}},
        {"BlueMetal", {Pattern::Stripes, Color(0.16f, 0.3f, 0.58f, 1), 2}},
        {"RoofTiles", {Pattern::Tiles, Color(0.55f, 0.22f, 0.15f, 1), 4}},
        {"Wood", {Pattern::Planks, Color(0.58f, 0.42f, 0.25f, 1), 1}},
    };
    return all;
}
}  // namespace

std::shared_ptr<Texture2D> makeTexture(Pattern pattern, Color base, std::uint32_t seed, int size) {
    auto t = Texture2D::create(size, size, TextureFormat::RGBA32, true);
    // Unsigned arithmetic wraps, so any seed is valid, and seed 0 starts the generator at 17. One
    // generator serves all texels in row order, so swapping the loops would alter the picture.
    Random::State rnd(seed * 2654435761u + 17u);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres: with size 32 the first u is 0.5 / 32 = 0.015625, and u and
            // v stay below 1.
            float f = patternValue(pattern, (float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), rnd);
            Color c = shade(base, f);
            // Bright texels can pass 1: Paint's red of 0.92 times a noise value of 1.15 is 1.058
            // and is cut to 1.
            t->setPixel(x, y, Color(Mathf::clamp01(c.r), Mathf::clamp01(c.g), Mathf::clamp01(c.b), 1.0f));
        }
    t->apply(true);
    return t;
}

std::shared_ptr<Material> material(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<Material>> made;
    // Held while the material is made too, so two threads cannot make the same one twice. The
    // mutex is not recursive: nothing called from here may call material() again.
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto m = Material::create("Standard");
    auto look = looks().find(name);
    if (look == looks().end()) {
        Log::warning("No world material \"", name, "\"; using plain grey");
        m->setColor(Color(0.5f, 0.5f, 0.5f, 1));
    } else {
        std::uint32_t seed = 0;
        // The seed depends on the name alone, so a material looks the same in every run. "Pine"
        // goes 80, 2585, 80245, 2487696; the cast keeps bytes above 127 positive.
        for (char c : name) seed = seed * 31u + static_cast<unsigned char>(c);
        m->setMainTexture(makeTexture(look->second.pattern, look->second.colour, seed));
        m->setMainTextureScale({look->second.tiling, look->second.tiling});
        // The base colour is already painted into the texture, so the tint has to be white or it
        // would be applied twice.
        m->setColor(Color::white());
    }
    // Unknown names are stored as well, which is what limits the warning to one per name. Callers
    // share the object, so changing it in one place changes every part using it.
    made[name] = m;
    return m;
}

std::shared_ptr<Material> colour(Color c) { return Primitives::colouredMaterial(c); }

// `out` is only written, so builders can pass a null pointer. They receive the object through it
// and the component as the return value.
WorldObject* root(const std::string& uid, GameObject*& out) {
    out = GameObject::createTemplate(uid);
    auto* w = out->addComponent<WorldObject>();
    w->uid = uid;
    return w;
}

GameObject* part(GameObject* parent, const char* name, PrimitiveType type, Vector3 pos, Vector3 scale,
                 std::shared_ptr<Material> mat, bool solid, Vector3 euler) {
    GameObject* g = Primitives::createChild(parent->transform(), type, name, std::move(mat), pos, scale,
                                            Quaternion::euler(euler.x, euler.y, euler.z));
    // The collider sits on the part itself, so it takes on the part's scale and rotation.
    if (solid) g->addComponent<BoxCollider>();
    return g;
}

std::shared_ptr<Texture2D> brushMask(const std::string& name, int size) {
    auto t = Texture2D::create(size, size, TextureFormat::RGBA32, false);
    // Seeded from the length of the name; only "Noise" draws from it, so that mask is the same
    // every time.
    Random::State rnd(static_cast<std::uint32_t>(name.size() * 7919u + 3u));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps texel centres to -1..1 around the middle, so d is 1 at the edge midpoints and
            // about 1.4 in the corners.
            float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f, dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = 0.0f;
            if (name == "Hard") a = d <= 1.0f ? 1.0f : 0.0f;
            else if (name == "Square") a = 1.0f;
            else if (name == "Noise") a = Mathf::clamp01(1.0f - d) * (0.4f + 0.6f * rnd.value());
            else a = Mathf::clamp01(1.0f - d * d) * Mathf::clamp01(1.0f - d * d);  // "Soft"
            t->setPixel(x, y, Color(1, 1, 1, a));
        }
    t->apply(false);
    return t;
}

}  // namespace WorldKit
