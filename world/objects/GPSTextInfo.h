#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class TextMesh;
}  // namespace engine

// The look of one 3D text label of the GPS map, baked into world sections and filed into GPS map
// blocks. `pos` is relative to the pose the label is filed with.
//
// `anchor`, `alignment` and `fontStyle` hold the values of the text mesh's enumerations (anchor 0
// upper left .. 8 lower right; alignment 0 left, 1 centre, 2 right; style 0 normal, 1 bold, 2 italic,
// 3 bold and italic); `font` and `material` name resources.
struct GPSTextInfo {
    std::string text;
    engine::Vector3 pos;
    engine::Quaternion rot;
    engine::Vector3 scale{1, 1, 1};
    float offsetZ = 0.0f;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    int32_t fontSize = 0;
    float tabSize = 4.0f;
    bool richText = true;
    engine::Color color = engine::Color::white();
    int32_t anchor = 0;
    int32_t alignment = 0;
    int32_t fontStyle = 0;
    std::string font;
    std::string material;

    // Gives the text mesh this look: text, font size, offset, character size, line and tab spacing,
    // colour, rich text, anchor, alignment, style and font, and `material` as the shared material of
    // the renderer on its object; pos, rot and scale are the caller's. An empty font name means the
    // default font, an empty material the font's own; a name that no resource has is logged and
    // treated as empty. Frame thread only.
    void applyTo(engine::TextMesh& textMesh) const;

    // Fields in declaration order: strings length-prefixed, vectors as floats, the flag as one byte.
    void write(engine::BinaryWriter& w) const;
    static GPSTextInfo read(engine::BinaryReader& r);
};
