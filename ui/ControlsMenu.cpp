/*
 * Fills the controls list with template copies taken from the input manager's groups and loose
 * inputs, and hands control back to the menu navigator on close. The list is built once, in start,
 * so the input manager must exist by then. Each copy is named and filled before it is activated.
 */
#include "ui/ControlsMenu.h"

#include "ui/InputGroupPanel.h"
#include "core/input/InputManager.h"
#include "engine/core/Log.h"
#include "ui/MenuNavigator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "ui/KeyBindingRow.h"

// Without a manager or a view nothing is built and a warning names what is absent, the manager
// first. A null template skips only its own kind of entry.
void ControlsMenu::start() {
    InputManager* m = InputManager::instance;
    engine::RectTransform* into = view.get();
    if (!m || !into) {
        engine::Log::warning("Controls menu: ", m ? "no view to fill" : "no input manager");
        return;
    }
    // Group blocks first, then the loose key rows.
    if (InputGroupPanel* tpl = groupBaseItem.get())
        for (const InputGroup& g : m->inputGroups) {
            InputGroupPanel* panel = engine::instantiate(tpl, into->transform());
            panel->gameObject()->setName(g.name);
            panel->showGroup(g);
            panel->gameObject()->setActive(true);
        }
    if (KeyBindingRow* tpl = baseItem.get())
        for (const Input& input : m->inputs) {
            KeyBindingRow* row = engine::instantiate(tpl, into->transform());
            row->gameObject()->setName(KeyBindingRow::rowName(input));
            row->setInput(input);
            row->gameObject()->setActive(true);
        }
}

// Navigates by menu name, so without a navigator the menu stays open and only a warning is logged.
void ControlsMenu::close() {
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(backMenu);
    else engine::Log::warning("No menu navigator to open ", backMenu);
}
