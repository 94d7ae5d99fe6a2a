#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// Base of the list screens (profiles, maps): a screen with a column of rows cloned from a hidden
// template, rebuilt whenever the number of items changes, and the views that follow the selection.
class ListScreen : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> baseItem;  // the row template, kept hidden
    engine::Ref<engine::GameObject> view;      // the rows' container
    // Shown exactly while something is selected, and exactly while nothing is.
    engine::Ref<engine::GameObject> selectedView, unselectedView;

    void hide();
    bool isShown() const;

    void awake() override;
    void update() override;

protected:
    // Shows the screen; the rows follow in the next frame.
    void showList();
    void showSelection(bool any);
    virtual int itemCount() = 0;
    virtual void rebuildRows() = 0;
    // A yes/no question through the message dialog; without one nothing is asked and nothing done.
    static void ask(const char* key, std::function<void()> yes);
    // Runs the member handler of this screen when the button is pressed (while the screen lives).
    template <class Screen>
    static void bind(engine::Button* button, Screen* screen, void (Screen::*handler)());

private:
    int shownCount_ = -1;
};

// Base of a list screen's row: a name, a date and a mark shown while its item is the selection;
// pressing the row selects its item.
class ListRow : public engine::Behaviour {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> dateText;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> selectedView;

    virtual void press() = 0;

    void awake() override;
    void update() override;

protected:
    virtual bool isSelected() const = 0;
    void showTexts(const std::string& name, const std::string& date);
};

#include "engine/ui/Button.h"

template <class Screen>
void ListScreen::bind(engine::Button* button, Screen* screen, void (Screen::*handler)()) {
    if (!button) return;
    engine::Ref<Screen> self(screen);
    button->onClick.addListener([self, handler] {
        if (Screen* s = self.get()) (s->*handler)();
    });
}
