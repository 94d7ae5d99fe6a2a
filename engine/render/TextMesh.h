/*
 * Declares a text component that keeps its settings beside a lazily built mesh. Setters store a
 * value and set dirty_, so several changes in a row cost a single rebuild at the next mesh() or
 * providedMesh() call.
 */
#pragma once
#include "engine/render/TextAnchor.h"
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/MeshFilter.h"

namespace engine {

class Font;
class Mesh;

// Places lines against each other within the text block; the anchor places the whole block, so the
// two are independent.
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A 3-D text label: builds the mesh a MeshRenderer on the same object draws (readable from -z, like a
// quad). One line of font size 13 and character size 1 is 1.3 units high. Rich text understands
// <color=#RRGGBB> ... </color>; other tags are dropped.
class TextMesh : public Cloneable<TextMesh>, public MeshSource {
public:
    TextMesh() = default;
    TextMesh(const TextMesh& other);
    const char* typeName() const override { return "TextMesh"; }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); dirty_ = true; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s; dirty_ = true; }
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float s) { characterSize_ = s; dirty_ = true; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; dirty_ = true; }
    float tabSize() const { return tabSize_; }
    void setTabSize(float s) { tabSize_ = s; dirty_ = true; }
    float offsetZ() const { return offsetZ_; }
    void setOffsetZ(float z) { offsetZ_ = z; dirty_ = true; }
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a) { anchor_ = a; dirty_ = true; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { alignment_ = a; dirty_ = true; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; dirty_ = true; }
    bool richText() const { return richText_; }
    void setRichText(bool r) { richText_ = r; dirty_ = true; }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { fontStyle_ = s; dirty_ = true; }
    const std::shared_ptr<Font>& font() const { return font_; }
    // Null is accepted: the next rebuild puts the default font in its place.
    void setFont(std::shared_ptr<Font> f) { font_ = std::move(f); dirty_ = true; }

    // Not const, because asking for the mesh may rebuild it.
    const Mesh* providedMesh() override;
    // The mesh as it stands (rebuilt when anything changed).
    const Mesh& mesh();

protected:
    void awake() override;

private:
    void rebuild();
    std::string text_;
    // Zero or less is laid out as size 13, though fontSize() still returns the stored value.
    int fontSize_ = 0;
    float characterSize_ = 1.0f;
    float lineSpacing_ = 1.0f;
    // Measured in widths of the space glyph. A tab adds this fixed advance and does not snap to a
    // column.
    float tabSize_ = 4.0f;
    float offsetZ_ = 0.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    Color color_ = Color::white();
    bool richText_ = true;
    FontStyle fontStyle_ = FontStyle::Normal;
    std::shared_ptr<Font> font_;
    // Created by the first rebuild and refilled in place afterwards, so a reference from mesh()
    // sees later text once a rebuild has run.
    std::shared_ptr<Mesh> mesh_;
    // Starts true and is cleared by rebuild(). A new setter that affects layout must set it, or
    // the old mesh keeps being drawn.
    bool dirty_ = true;
};

}  // namespace engine
