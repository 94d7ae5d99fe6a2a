/*
 * Keeps one process-wide function that connect replaces and go calls with the menu's name.
 */
#include "core/input/MenuLinks.h"

#include "engine/core/Log.h"

namespace {
// Built on first use, so connect also works during static initialisation.
MenuLinks::GoMenu& slot() {
    static MenuLinks::GoMenu go;
    return go;
}
}  // namespace

void MenuLinks::connect(GoMenu go) { slot() = std::move(go); }

bool MenuLinks::connected() { return bool(slot()); }

void MenuLinks::go(const std::string& menu) {
    if (GoMenu& go = slot()) go(menu);
    else engine::Log::warning("No menu navigator to open ", menu);
}
