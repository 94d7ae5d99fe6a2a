#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Texture;
}

// One skin: a texture with its gloss settings, as a tile of the paint panel shows it.
struct ModSkinInfo {
    // "Resources/<path>" names a texture resource; a custom skin's id is its image file's full path.
    std::string id;
    // Translation key shown on the tile; may be empty.
    std::string showName;
    std::int32_t value = 0;
    // The tile offers a rewarded video instead of the price.
    bool video = false;
    // Shown on the tile; `texture` when none.
    std::shared_ptr<engine::Texture> icon;
    // None keeps the material's own texture.
    std::shared_ptr<engine::Texture> texture;
    // False: the section paints white whatever its colour.
    bool hasColor = true;
    float reflection = 0.25f;
    float specular = 1.0f;
    // Alpha of the painted colour.
    float alpha = 1.0f;
};

// Skins shared between paint sections.
class PaintSkinGroup : public engine::Cloneable<PaintSkinGroup, engine::Component> {
public:
    std::vector<ModSkinInfo> skins;
    // Sections using this group offer no custom skins.
    bool disableMoreSkins = false;
    const char* typeName() const override { return "PaintSkinGroup"; }
};
