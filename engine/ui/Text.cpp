/*
 * Lays UTF-8 text out in the element's rect and turns it into glyph quads. The source string is
 * parsed into plain text and colours, split by breakLines(), then sized, truncated and aligned by
 * computeLayout(); populateMesh() and caretPosition() read the result through layout(). Results
 * are cached under keys, so a new setting that affects a result must also join its key. Line
 * ranges and caret offsets count bytes of the plain text, not of the source string with its tags.
 */
#include "engine/ui/Text.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
// Moves i past the character it decodes, so callers must not advance it themselves.
unsigned decodeUtf8(const std::string& s, size_t& i) { return unsigned(Utf8::next(s, i)); }

float advanceOf(ImFont* font, unsigned cp, float scale) {
    if (!font) return 0.0f;
    // Code points above 0xFFFF are looked up as U+FFFD, the replacement character. populateMesh()
    // makes the same substitution, so measured and drawn widths agree.
    const ImFontGlyph* g = font->FindGlyph(cp <= 0xFFFF ? ImWchar(cp) : ImWchar(0xFFFD));
    return g ? g->AdvanceX * scale : 0.0f;
}

// Relies on the anchors being numbered row by row, three to a row: number 5 gives 5 % 3 = 2, so
// 1.0 across, and 5 / 3 = 1, so 0.5 down.
float alignX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
float alignY(TextAnchor a) { return float(int(a) / 3) * 0.5f; }
}  // namespace

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // The version stands in for the string in the cache keys, which saves comparing whole texts.
    ++textVersion_;
    RectTransform::markLayoutChanged();
}

void Text::setFontSize(int s) {
    s = std::max(s, 0);
    if (s == fontSize_) return;
    // No version bump is needed, since the size itself is part of each key.
    fontSize_ = s;
    RectTransform::markLayoutChanged();
}

float Text::measure(std::string_view plain, float pixelSize) {
    float scale = 1.0f;
    ImFont* font = UISystem::get().font(pixelSize, scale);
    std::string s(plain);
    float w = 0.0f, best = 0.0f;
    for (size_t i = 0; i < s.size();) {
        unsigned cp = decodeUtf8(s, i);
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0.0f;
            continue;
        }
        w += advanceOf(font, cp, scale);
    }
    return std::max(best, w);
}

// Greedy line breaking: characters are added until one would overflow, then the line ends at the
// last run of spaces or, without one, right before that character. At least one line is returned,
// even for empty text, and a trailing newline adds an empty line.
std::vector<Text::Line> Text::breakLines(const std::string& plain, float size, float width, bool wrap) const {
    float scale = 1.0f;
    ImFont* font = UISystem::get().font(size, scale);
    std::vector<Line> lines;
    Line cur;
    // The last break opportunity on the current line: after a space.
    size_t breakAt = std::string::npos;
    float widthAtBreak = 0.0f;
    size_t i = 0;
    while (i < plain.size()) {
        size_t start = i;
        unsigned cp = decodeUtf8(plain, i);
        if (cp == '\n') {
            cur.end = start;
            lines.push_back(cur);
            cur = {i, i, 0.0f};
            breakAt = std::string::npos;
            continue;
        }
        float adv = advanceOf(font, cp, scale);
        // A space does not trigger a wrap, so trailing spaces may hang past the edge. Requiring
        // start > cur.begin puts at least one character on each wrapped line, so a width narrower
        // than a glyph still makes progress.
        if (wrap && width > 0.0f && cur.width + adv > width + 0.01f && cp != ' ' && start > cur.begin) {
            if (breakAt != std::string::npos) {
                // Back to after the last space; the spaces at the break are not counted.
                Line done{cur.begin, breakAt, widthAtBreak};
                lines.push_back(done);
                size_t restart = breakAt;
                while (restart < plain.size() && plain[restart] == ' ') ++restart;
                cur = {restart, restart, 0.0f};
                breakAt = std::string::npos;
                // Scanning resumes at the new line's start, so the characters after the break are
                // measured again as part of that line.
                i = restart;
                continue;
            }
            // One word longer than the line: cut it where it overflows.
            cur.end = start;
            lines.push_back(cur);
            cur = {start, start, 0.0f};
        }
        // Only the first space of a run is noted, so the line's end and width exclude the whole
        // run. In "ab  cd" the break is at byte 2 and the next line starts at byte 4. Testing
        // cur.begin first also avoids reading before the string.
        if (cp == ' ' && (start == cur.begin || plain[start - 1] != ' ')) {
            breakAt = start;
            widthAtBreak = cur.width;
        }
        cur.width += adv;
        cur.end = i;
    }
    cur.end = plain.size();
    lines.push_back(cur);
    return lines;
}

const RichText& Text::rich() const {
    // richVersion_ starts at 0 and textVersion_ at 1, so the first call parses.
    if (richVersion_ != textVersion_ || richMode_ != supportRichText) {
        rich_ = RichText::parse(text_, supportRichText);
        richVersion_ = textVersion_;
        richMode_ = supportRichText;
    }
    return rich_;
}

Text::Layout Text::computeLayout(Rect r) const {
    Layout out;
    out.rich = rich();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
    // The last line needs only the font size, not a full line height. At size 14 and line height
    // 16, two lines take 16 + 14 = 30 and three take 46.
    auto fits = [&](int lineCount, float lh, float size) { return float(lineCount - 1) * lh + size <= r.height + 0.5f; };
    float size = float(fontSize_);
    if (resizeTextForBestFit) {
        // The largest size whose lines all fit the rect (widths too when not wrapping).
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize), best = lo;
        while (lo <= hi) {
            // Binary search, which assumes that if a size fits, smaller ones do too. From 10..40
            // it tries 25, then 32 or 33 upwards if that fits, or 17 if not. When nothing fits,
            // best stays at the minimum.
            int mid = (lo + hi) / 2;
            auto lines = breakLines(out.rich.plain, float(mid), r.width, wrap);
            float lh = UISystem::get().lineHeight(float(mid)) * lineSpacing;
            bool ok = fits(int(lines.size()), lh, float(mid));
            for (auto& l : lines) ok = ok && (wrap || l.width <= r.width + 0.01f);
            if (ok) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = float(best);
    }
    out.fontSize = size;
    out.lineHeight = UISystem::get().lineHeight(size) * lineSpacing;
    out.lines = breakLines(out.rich.plain, size, r.width, wrap);
    if (truncate) {
        // Whole lines are dropped from the end; if even the first is too tall, none remain.
        size_t keep = 0;
        while (keep < out.lines.size() && fits(int(keep + 1), out.lineHeight, size)) ++keep;
        out.lines.resize(keep);
    }
    float blockHeight = out.lines.empty() ? 0.0f : float(out.lines.size() - 1) * out.lineHeight + UISystem::get().lineHeight(size);
    float ay = alignY(alignment);
    // y grows upwards. With 100 of height, a block of 40 and middle alignment, the first line
    // starts (100 - 40) * 0.5 = 30 below the top edge.
    out.top = r.yMax() - (r.height - blockHeight) * ay;
    float ax = alignX(alignment);
    for (auto& l : out.lines) out.lineX.push_back(r.xMin() + (r.width - l.width) * ax);
    return out;
}

const Text::Layout& Text::layout() const {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    LayoutKey key{textVersion_, fontSize_, r.width, r.height, alignment, horizontalOverflow, verticalOverflow,
                  resizeTextForBestFit, supportRichText, resizeTextMinSize, resizeTextMaxSize, lineSpacing};
    // A default key has text version 0 and width -1, so the first call computes. The returned
    // reference shows new contents after a later recompute.
    if (!(key == cacheKey_)) {
        cache_ = computeLayout(r);
        cacheKey_ = key;
    }
    return cache_;
}

float Text::preferredWidth() const {
    // Fields that cannot affect the unwrapped width are held constant, so changing the alignment
    // or the rect does not force a new measurement.
    LayoutKey key{textVersion_, fontSize_, 0, 0, {}, {}, {}, false, supportRichText, 0, 0, 1};
    if (!(key == preferredWidthKey_)) {
        preferredWidth_ = measure(rich().plain, float(fontSize_));
        preferredWidthKey_ = key;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    auto* rt = rectTransform();
    float width = rt ? rt->rect().width : 0.0f;
    LayoutKey key{textVersion_, fontSize_, width, 0, {}, horizontalOverflow, {}, false, supportRichText, 0, 0, lineSpacing};
    if (!(key == preferredHeightKey_)) {
        auto lines = breakLines(rich().plain, float(fontSize_), width, horizontalOverflow == HorizontalWrapMode::Wrap);
        float lh = UISystem::get().lineHeight(float(fontSize_));
        // Spacing applies between lines only: three lines of height 16 at spacing 1.5 give 2 * 24
        // + 16 = 64. breakLines() returns at least one line, so the subtraction cannot wrap
        // around.
        preferredHeight_ = float(lines.size() - 1) * lh * lineSpacing + lh;
        preferredHeightKey_ = key;
    }
    return preferredHeight_;
}

Vector2 Text::caretPosition(size_t offset) const {
    const Layout& l = layout();
    float scale = 1.0f;
    ImFont* font = UISystem::get().font(l.fontSize, scale);
    for (size_t n = 0; n < l.lines.size(); ++n) {
        const Line& line = l.lines[n];
        bool last = n + 1 == l.lines.size();
        // An offset equal to a line's end belongs to that line, so where a long word is cut the
        // caret stays on the upper line. The last line also accepts offsets past its end, which
        // the loop below limits to line.end.
        if (offset < line.begin || (offset > line.end && !last)) continue;
        float x = l.lineX[n];
        for (size_t i = line.begin; i < std::min(offset, line.end);) x += advanceOf(font, decodeUtf8(l.rich.plain, i), scale);
        return {x, l.top - float(n) * l.lineHeight};
    }
    return {l.lineX.empty() ? 0.0f : l.lineX[0], l.top};
}

void Text::populateMesh(UIMesh& mesh) const {
    const Layout& l = layout();
    mesh.solid = false;
    mesh.texture = nullptr;  // the font atlas
    float scale = 1.0f;
    ImFont* font = UISystem::get().font(l.fontSize, scale);
    Color base = finalColor();
    if (font) {
        for (size_t n = 0; n < l.lines.size(); ++n) {
            const Line& line = l.lines[n];
            float x = l.lineX[n];
            float top = l.top - float(n) * l.lineHeight;
            for (size_t i = line.begin; i < line.end;) {
                // Colours are looked up by a character's first byte, so it is saved before
                // decoding moves i.
                size_t at = i;
                unsigned cp = decodeUtf8(l.rich.plain, i);
                const ImFontGlyph* g = font->FindGlyph(cp <= 0xFFFF ? ImWchar(cp) : ImWchar(0xFFFD));
                if (!g) continue;
                // Invisible glyphs such as spaces get no quad but still advance x below.
                if (g->Visible) {
                    Color c = l.rich.colorAt(at, base);
                    // Glyph offsets run downwards from the line's top while local y runs upwards,
                    // hence the subtraction. Corners go bottom left, top left, top right, bottom
                    // right.
                    uint32_t v = mesh.addVertex({x + g->X0 * scale, top - g->Y1 * scale}, {g->U0, g->V1}, c);
                    mesh.addVertex({x + g->X0 * scale, top - g->Y0 * scale}, {g->U0, g->V0}, c);
                    mesh.addVertex({x + g->X1 * scale, top - g->Y0 * scale}, {g->U1, g->V0}, c);
                    mesh.addVertex({x + g->X1 * scale, top - g->Y1 * scale}, {g->U1, g->V1}, c);
                    mesh.addTriangle(v, v + 1, v + 2);
                    mesh.addTriangle(v, v + 2, v + 3);
                }
                x += g->AdvanceX * scale;
            }
        }
    }
    if (caret_ >= 0 && caretVisible_) {
        Vector2 p = caretPosition(size_t(caret_));
        float h = UISystem::get().lineHeight(l.fontSize > 0 ? l.fontSize : float(fontSize_));
        // The caret samples the white spot of the font atlas, so it can share the text's texture
        // and mesh.
        Vector2 uv{UISystem::get().whiteU(), UISystem::get().whiteV()};
        uint32_t v = mesh.addVertex({p.x, p.y - h}, uv, base);
        mesh.addVertex({p.x, p.y}, uv, base);
        mesh.addVertex({p.x + 2.0f, p.y}, uv, base);
        mesh.addVertex({p.x + 2.0f, p.y - h}, uv, base);
        mesh.addTriangle(v, v + 1, v + 2);
        mesh.addTriangle(v, v + 2, v + 3);
    }
}

}  // namespace engine
