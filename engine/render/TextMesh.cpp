/*
 * Turns a string into a mesh with one textured quad per visible character. Setters only mark the
 * object dirty; mesh(), which providedMesh() also goes through, calls rebuild() when the mesh is
 * absent or stale. rebuild() works in passes: it splits the text into coloured characters per
 * line, measures the lines, places the block by its anchor, then emits quads. The measuring and
 * emitting passes must advance by the same rules, or alignment drifts from what is drawn.
 */
#include "engine/render/TextMesh.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// mesh_ and dirty_ are left at their defaults, so a clone builds its own mesh on first use instead
// of sharing one that either object could rewrite. The font is shared.
TextMesh::TextMesh(const TextMesh& o)
    : Cloneable<TextMesh>(o), MeshSource(), text_(o.text_), fontSize_(o.fontSize_), characterSize_(o.characterSize_),
      lineSpacing_(o.lineSpacing_), tabSize_(o.tabSize_), offsetZ_(o.offsetZ_), anchor_(o.anchor_),
      alignment_(o.alignment_), color_(o.color_), richText_(o.richText_), fontStyle_(o.fontStyle_), font_(o.font_) {}

void TextMesh::awake() {
    if (!font_) font_ = Font::defaultFont();
    // Only a renderer without materials gets the font's own, so a material assigned earlier
    // survives.
    if (auto* r = getComponent<MeshRenderer>())
        if (r->sharedMaterials().empty()) r->setSharedMaterial(font_->material());
}

const Mesh* TextMesh::providedMesh() { return &mesh(); }

const Mesh& TextMesh::mesh() {
    if (!mesh_ || dirty_) rebuild();
    return *mesh_;
}

void TextMesh::rebuild() {
    dirty_ = false;
    if (!mesh_) mesh_ = Mesh::create("Text");
    if (!font_) font_ = Font::defaultFont();
    const Font& f = *font_;
    float size = float(fontSize_ > 0 ? fontSize_ : 13);
    // A line comes out characterSize_ * 0.1 * size units high whatever the font's pixel height:
    // size 13 and character size 1 give 1.3.
    float scale = characterSize_ * 0.1f * size / f.lineHeight();  // world units per font pixel

    // Split into lines of (character, colour), reading colour tags.
    struct Ch {
        char c;
        Color col;
    };
    // Starting with one empty line keeps lines.back() valid, and empty text still counts as one
    // line.
    std::vector<std::vector<Ch>> lines(1);
    std::vector<Color> colorStack{color_};
    for (size_t i = 0; i < text_.size(); ++i) {
        char c = text_[i];
        if (richText_ && c == '<') {
            size_t close = text_.find('>', i);
            // Without a closing '>' the '<' is drawn as an ordinary character.
            if (close != std::string::npos) {
                std::string tag = text_.substr(i + 1, close - i - 1);
                // The prefix is 7 characters and the digits 6, hence 13; anything after the sixth
                // digit is ignored. "color=#FF8000" gives 255, 128, 0, with alpha taken from
                // color_.
                if (tag.rfind("color=#", 0) == 0 && tag.size() >= 13) {
                    unsigned long v = std::strtoul(tag.substr(7, 6).c_str(), nullptr, 16);
                    colorStack.push_back(Color::fromBytes(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255) * Color(1, 1, 1, color_.a));
                    i = close;
                    continue;
                }
                if (tag == "/color") {
                    // The base colour stays at the bottom, so a surplus closing tag is harmless
                    // and colorStack.back() remains valid.
                    if (colorStack.size() > 1) colorStack.pop_back();
                    i = close;
                    continue;
                }
                // These tags are swallowed without effect. A tag matched by no branch falls
                // through and is drawn literally.
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.rfind("size", 0) == 0 || tag == "/size") {
                    i = close;
                    continue;
                }
            }
        }
        if (c == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back({c, colorStack.back()});
    }
    std::vector<float> widths;
    for (auto& line : lines) {
        float w = 0;
        for (auto& ch : line) {
            if (ch.c == '\t') w += f.glyph(' ')->advance * tabSize_;
            else if (auto* g = f.glyph(ch.c)) w += g->advance;
        }
        widths.push_back(w * scale);
    }
    float blockW = 0;
    for (float w : widths) blockW = std::max(blockW, w);
    float lineH = f.lineHeight() * scale * lineSpacing_;
    float blockH = lineH * float(lines.size());
    // The enum runs in rows of three: LowerCenter is 7, so ax = 1 (centre) and ay = 2 (lower),
    // which puts the block's bottom at the origin.
    int ax = int(anchor_) % 3, ay = int(anchor_) / 3;
    float left = ax == 0 ? 0.0f : (ax == 1 ? -blockW * 0.5f : -blockW);
    float top = ay == 0 ? 0.0f : (ay == 1 ? blockH * 0.5f : blockH);

    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = left;
        if (alignment_ == TextAlignment::Center) x += (blockW - widths[li]) * 0.5f;
        else if (alignment_ == TextAlignment::Right) x += blockW - widths[li];
        float baseline = top - float(li) * lineH - f.ascent() * scale;
        for (auto& ch : lines[li]) {
            if (ch.c == '\t') {
                x += f.glyph(' ')->advance * tabSize_ * scale;
                continue;
            }
            const Font::Glyph* g = f.glyph(ch.c);
            // A character without a glyph takes no width here, as in the measuring pass.
            if (!g) continue;
            if (ch.c != ' ') {
                uint32_t b = uint32_t(v.size());
                float x0 = x + g->x0 * scale, x1 = x + g->x1 * scale;
                float y0 = baseline + g->y0 * scale, y1 = baseline + g->y1 * scale;
                v.insert(v.end(), {{x0, y0, offsetZ_}, {x0, y1, offsetZ_}, {x1, y1, offsetZ_}, {x1, y0, offsetZ_}});
                uv.insert(uv.end(), {{g->u0, g->v0}, {g->u0, g->v1}, {g->u1, g->v1}, {g->u1, g->v0}});
                col.insert(col.end(), {ch.col, ch.col, ch.col, ch.col});
                // The second quad starts at b = 4 and uses 4, 5, 6 and 4, 6, 7.
                idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
            x += g->advance * scale;
        }
    }
    mesh_->clear();
    mesh_->setVertices(std::move(v));
    mesh_->setUVs(0, std::move(uv));
    mesh_->setColors(std::move(col));
    // v has been moved from by now, so the count comes from the mesh.
    std::vector<Vector3> normals(mesh_->vertices().size(), Vector3(0, 0, -1));
    mesh_->setNormals(std::move(normals));
    mesh_->setTriangles(std::move(idx));
}

}  // namespace engine
