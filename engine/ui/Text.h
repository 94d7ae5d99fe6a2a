#pragma once
#include "engine/render/TextAnchor.h"
#include <string>
#include <vector>
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text drawn with the UI's baked fonts (DejaVu Sans), laid out in its rect: wrapped at words or
// overflowing sideways, lines that do not fit cut off or overflowing, aligned to one of nine anchors,
// optionally shrunk or grown to fit (best fit), with `<color>` rich text.
class Text : public Cloneable<Text, Graphic>, public LayoutElementSource {
public:
    struct Line {
        size_t begin = 0, end = 0;  // byte range in the plain text
        float width = 0.0f;
    };
    // The outcome of laying the text out in a rect.
    struct Layout {
        RichText rich;
        std::vector<Line> lines;    // the lines shown
        float fontSize = 0.0f;      // after best fit
        float lineHeight = 0.0f;
        float top = 0.0f;           // y of the first line's top in local rect space
        std::vector<float> lineX;   // x where each line starts
    };

    const char* typeName() const override { return "Text"; }

    const std::string& text() const { return text_; }
    void setText(std::string t);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    bool supportRichText = true;
    float lineSpacing = 1.0f;

    // Width of the widest line unwrapped, and the height when wrapped in the current width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    // The layout in the current rect.
    const Layout& layout() const;
    // Width of a plain string at a pixel size.
    static float measure(std::string_view plain, float pixelSize);

    // Where an input field draws its caret (byte offset in the shown text; -1: none).
    void setCaret(int byteOffset, bool visible) {
        caret_ = byteOffset;
        caretVisible_ = visible;
    }
    // Local x/y (line top) of a byte offset of the plain text.
    Vector2 caretPosition(size_t byteOffset) const;

    void populateMesh(UIMesh& mesh) const override;

private:
    // What a layout depends on besides the text.
    struct LayoutKey {
        uint64_t textVersion = 0;
        int fontSize = 0;
        float width = -1, height = -1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        bool bestFit = false, rich = true;
        int minSize = 0, maxSize = 0;
        float lineSpacing = 1;
        bool operator==(const LayoutKey&) const = default;
    };
    Layout computeLayout(Rect r) const;
    std::vector<Line> breakLines(const std::string& plain, float size, float width, bool wrap) const;
    const RichText& rich() const;

    std::string text_;
    uint64_t textVersion_ = 1;
    int fontSize_ = 14;
    int caret_ = -1;
    bool caretVisible_ = false;
    mutable Layout cache_;
    mutable LayoutKey cacheKey_;
    mutable RichText rich_;
    mutable uint64_t richVersion_ = 0;
    mutable bool richMode_ = true;
    mutable LayoutKey preferredWidthKey_, preferredHeightKey_;
    mutable float preferredWidth_ = 0, preferredHeight_ = 0;
};

}  // namespace engine
