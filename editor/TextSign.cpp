/*
 * Keeps a sign's text and chosen size as option properties and pushes them to the text component
 * on `apply`; loading alone does not change what is shown.
 */
#include "editor/TextSign.h"

#include <cmath>

#include "core/runtime/GameUtils.h"
#include "engine/ui/Text.h"

std::int32_t TextSign::getFontSize() const {
    const float v = float(fontSize == -1 ? startFontSize : fontSize);
    const float clamped = std::fmin(std::fmax(v, sizeMin), sizeMax);
    // Sizes are whole numbers, so only a fractional limit needs rounding: a `sizeMin` of 8.5 gives
    // 8.
    return static_cast<std::int32_t>(std::nearbyint(clamped));  // the default rounding: halves to even
}

void TextSign::apply() {
    shownText_ = str;
    shownSize_ = getFontSize();
    if (auto* t = dynamic_cast<engine::Text*>(text.get())) {
        t->setText(shownText_);
        t->setFontSize(shownSize_);
    }
}

void TextSign::load(const OptionProperties& data) {
    // Reset first, so data without a size returns the sign to its start size.
    fontSize = -1;
    if (const auto* v = data.find("text"))
        if (const auto* s = std::get_if<std::string>(v)) str = *s;
    if (const auto* v = data.find("size"))
        if (const auto* i = std::get_if<std::int32_t>(v)) fontSize = *i;
    EditorObjectOption::load(data);
}

void TextSign::save(OptionProperties& data) {
    data.put("text", str);
    data.put("size", fontSize);
}

void TextSign::stripForPlay() { GameUtils::destroySafe(engine::Ref<engine::Object>(this)); }
