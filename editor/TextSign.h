#pragma once
#include <cstdint>
#include <string>

#include "editor/EditorObjectOption.h"

// A text on a placed object (a sign): its string and font size live in the object's properties as
// "text" and "size" (-1 when none was chosen: `startFontSize` then).
class TextSign : public engine::Cloneable<TextSign, EditorObjectOption> {
public:
    const char* typeName() const override { return "TextSign"; }

    // The component that shows the text (a UI text or text mesh with `setText`/`setFontSize`), if any.
    engine::Ref<engine::Component> text;
    float sizeMin = 8.0f, sizeMax = 72.0f;
    std::string str;
    std::int32_t fontSize = -1;
    std::int32_t startFontSize = 24;

    // The chosen size (or the start size) clamped to the range, rounded half to even.
    std::int32_t getFontSize() const;
    // What the sign shows now (kept in step by apply).
    const std::string& shownText() const { return shownText_; }
    std::int32_t shownSize() const { return shownSize_; }

    void apply() override;
    void load(const OptionProperties& data) override;
    void save(OptionProperties& data) override;
    OptionIcon defaultIcon() const override { return OptionIcon::Text; }
    void stripForPlay() override;

private:
    std::string shownText_;
    std::int32_t shownSize_ = 0;
};
