#pragma once
#include <string>
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// One line of editable text shown through `textComponent`, with `placeholder` shown while empty.
// A click focuses it; while focused it takes the frame's typed characters (Input::inputString: '\b'
// deletes backwards) and the keys Left, Right, Home, End and Delete; Return ends the edit, Escape
// ends it and puts back the text from before. Typed characters pass the content type's rule and
// `characterLimit` (code points; 0 = none) before they join the text.
class InputField : public Cloneable<InputField, Selectable>, public PointerClickHandler, public UpdateSelectedHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password };

    const char* typeName() const override { return "InputField"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& t) { set(t, true); }
    void setTextWithoutNotify(const std::string& t) { set(t, false); }
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Text* textComponent() const;
    void setTextComponent(Text* t);
    Graphic* placeholder() const;
    void setPlaceholder(Graphic* g);
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();
    // In code points from the start.
    int caretPosition() const { return caret_; }
    void setCaretPosition(int p);

    // Whether one character may go in at `pos` of `current` (code points), as the content type says;
    // returns the character to insert (Name capitalises) or 0 to refuse.
    static char32_t validate(ContentType type, const std::u32string& current, int pos, char32_t ch);

    void onPointerClick(PointerEventData& e) override;
    void onUpdateSelected(BaseEventData& e) override;
    void onSelect(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void set(const std::string& t, bool notify);
    void refreshDisplay();
    void insert(char32_t ch);
    void endEdit(bool revert);

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    int caret_ = 0;
    std::string original_;
    float blinkStart_ = 0.0f;
};

}  // namespace engine
