/*
 * Edits a single line of text that is stored as UTF-8 while the caret counts code points, so edits
 * decode the text, change it and encode it again. activateInputField starts an edit and remembers
 * the text; onUpdateSelected then applies the frame's keys and typed characters, and endEdit
 * closes the edit for Return, Escape, deselection or disabling. Each change stores the text and
 * caret before onValueChanged fires, so listeners see a matching pair. refreshDisplay copies the
 * state to the text component and the placeholder.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
std::u32string toU32(const std::string& s) { return Utf8::decode(s); }
std::string toUtf8(const std::u32string& s) { return Utf8::encode(s); }

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Beyond ASCII this takes everything from 0xC0 up to 0x1FFF as a letter, except the multiplication
// and division signs.
bool isLetter(char32_t c) { return isAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000); }
char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // In Latin-1 the small accented letters lie 32 above their capitals; 0xF7 is the division
    // sign. Letters outside these ranges come back unchanged.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}
char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}
}  // namespace

Text* InputField::textComponent() const { return textComponent_.get(); }

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    refreshDisplay();
}

Graphic* InputField::placeholder() const { return placeholder_.get(); }

void InputField::setPlaceholder(Graphic* g) {
    placeholder_ = g;
    refreshDisplay();
}

char32_t InputField::validate(ContentType type, const std::u32string& cur, int pos, char32_t ch) {
    if (ch < 0x20 || ch == 0x7F) return 0;
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password: return ch;
        case ContentType::IntegerNumber:
            // Nothing may go in front of a minus sign: with "-5", a digit is refused at position 0
            // and accepted from position 1.
            if (isDigit(ch)) return (pos == 0 && !cur.empty() && cur[0] == '-') ? 0 : ch;
            if (ch == '-' && pos == 0 && (cur.empty() || cur[0] != '-')) return ch;
            return 0;
        case ContentType::DecimalNumber:
            if (isDigit(ch)) return (pos == 0 && !cur.empty() && cur[0] == '-') ? 0 : ch;
            if (ch == '-' && pos == 0 && (cur.empty() || cur[0] != '-')) return ch;
            // Point and comma both count as the decimal separator, and the text may hold just one
            // of them.
            if ((ch == '.' || ch == ',') && cur.find(U'.') == std::u32string::npos && cur.find(U',') == std::u32string::npos &&
                !(pos == 0 && !cur.empty() && cur[0] == '-'))
                return ch;
            return 0;
        case ContentType::Alphanumeric: return isDigit(ch) || isAsciiLetter(ch) ? ch : 0;
        case ContentType::Name: {
            // The start of the text counts as following a space, so the first letter becomes a
            // capital. At the end, the line feed stands for a neighbour that is neither a space
            // nor an apostrophe.
            char32_t prev = pos > 0 ? cur[size_t(pos - 1)] : U' ';
            char32_t next = size_t(pos) < cur.size() ? cur[size_t(pos)] : U'\n';
            // Each word starts with a capital, the rest in small letters.
            if (isLetter(ch)) return prev == ' ' ? upper(ch) : lower(ch);
            if (ch == ' ') return pos > 0 && prev != ' ' && prev != '\'' && next != ' ' && next != '\'' ? ch : 0;
            if (ch == '\'') return pos > 0 && prev != ' ' && prev != '\'' && next != ' ' && next != '\'' &&
                                           cur.find(U'\'') == std::u32string::npos ? ch : 0;
            return 0;
        }
    }
    return 0;
}

void InputField::set(const std::string& t, bool notify) {
    std::u32string u = toU32(t);
    if (characterLimit > 0 && int(u.size()) > characterLimit) u.resize(size_t(characterLimit));
    std::string clean = toUtf8(u);
    // Compared after the cut to the limit: with a limit of 3 and "abc" in place, setting "abcd"
    // changes nothing and fires no event.
    if (clean == text_) {
        refreshDisplay();
        return;
    }
    text_ = std::move(clean);
    // While focused, the caret keeps its place as far as the new text allows; otherwise it goes to
    // the end.
    caret_ = std::min(caret_, int(u.size()));
    if (!focused_) caret_ = int(u.size());
    refreshDisplay();
    if (notify) onValueChanged.invoke(text_);
}

void InputField::setCaretPosition(int p) {
    caret_ = std::clamp(p, 0, int(toU32(text_).size()));
    refreshDisplay();
}

void InputField::refreshDisplay() {
    std::u32string u = toU32(text_);
    std::string shown = contentType == ContentType::Password ? std::string(u.size(), '*') : text_;
    if (Text* t = textComponent_.get()) {
        // Typed text is shown as typed, never as markup.
        t->supportRichText = false;
        t->setText(shown);
        // The text component takes the caret in bytes. A password shows one asterisk per code
        // point, so the numbers agree; otherwise the text before the caret is measured in UTF-8,
        // where a caret after "é" is at byte 2.
        size_t caretByte = contentType == ContentType::Password ? size_t(caret_) : toUtf8(u.substr(0, size_t(caret_))).size();
        // The caret shows for the first half of each second since blinkStart_.
        bool blinkOn = std::fmod(Time::unscaledTime() - blinkStart_, 1.0f) < 0.5f;
        t->setCaret(focused_ ? int(caretByte) : -1, focused_ && blinkOn);
    }
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::activateInputField() {
    if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
    focused_ = true;
    // Kept so that Escape can put it back.
    original_ = text_;
    caret_ = int(toU32(text_).size());
    blinkStart_ = Time::unscaledTime();
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject()) select();
    refreshDisplay();
}

void InputField::deactivateInputField() { endEdit(false); }

void InputField::endEdit(bool revert) {
    if (!focused_) return;
    // Cleared before any event fires, so a listener that deselects or deactivates the field comes
    // back here and returns at once, and onEndEdit fires once per edit.
    focused_ = false;
    // This may fire onValueChanged, so on a revert that event comes before onEndEdit, which then
    // carries the restored text.
    if (revert) set(original_, true);
    refreshDisplay();
    onEndEdit.invoke(text_);
}

void InputField::insert(char32_t ch) {
    std::u32string u = toU32(text_);
    if (characterLimit > 0 && int(u.size()) >= characterLimit) return;
    // The character stored may differ from the one typed, as names change its case; 0 means
    // refused.
    char32_t c = validate(contentType, u, caret_, ch);
    if (!c) return;
    u.insert(u.begin() + caret_, c);
    ++caret_;
    text_ = toUtf8(u);
    onValueChanged.invoke(text_);
}

void InputField::onPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    activateInputField();
}

void InputField::onSelect(BaseEventData& e) { Selectable::onSelect(e); }

void InputField::onDeselect(BaseEventData& e) {
    endEdit(false);
    Selectable::onDeselect(e);
}

void InputField::onUpdateSelected(BaseEventData&) {
    if (!focused_) return;
    if (Input::getKeyDown(KeyCode::Escape)) {
        endEdit(true);
        return;
    }
    std::u32string u = toU32(text_);
    bool moved = false;
    // Caret keys are handled before the typed characters, so text typed in the same frame goes in
    // at the new position.
    if (Input::getKeyDown(KeyCode::LeftArrow) && caret_ > 0) --caret_, moved = true;
    if (Input::getKeyDown(KeyCode::RightArrow) && caret_ < int(u.size())) ++caret_, moved = true;
    if (Input::getKeyDown(KeyCode::Home)) caret_ = 0, moved = true;
    if (Input::getKeyDown(KeyCode::End)) caret_ = int(u.size()), moved = true;
    if (Input::getKeyDown(KeyCode::Delete) && caret_ < int(u.size())) {
        u.erase(u.begin() + caret_);
        text_ = toUtf8(u);
        onValueChanged.invoke(text_);
    }
    for (char32_t ch : toU32(Input::inputString())) {
        if (ch == '\n' || ch == '\r') {
            // Whatever was typed after Return in this frame is dropped.
            endEdit(false);
            return;
        }
        if (ch == '\b') {
            // Decoded again for each backspace, because earlier characters in this loop and the
            // listeners may have changed the text.
            std::u32string cur = toU32(text_);
            if (caret_ > 0) {
                cur.erase(cur.begin() + (caret_ - 1));
                --caret_;
                text_ = toUtf8(cur);
                onValueChanged.invoke(text_);
            }
            continue;
        }
        insert(ch);
    }
    // Restarting the blink keeps the caret visible right after it moves.
    if (moved) blinkStart_ = Time::unscaledTime();
    refreshDisplay();
}

void InputField::onEnable() {
    Selectable::onEnable();
    refreshDisplay();
}

void InputField::onDisable() {
    // Hiding the field in the middle of an edit keeps the typed text and still fires onEndEdit.
    endEdit(false);
    Selectable::onDisable();
}

}  // namespace engine
