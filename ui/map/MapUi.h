#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Small helpers of the map screen's panels.
namespace mapui {

// The button runs the component's handler while the component lives (bound when it wakes, so that
// copies of a row template bind their own).
template <class C>
void bind(const engine::Ref<engine::Button>& button, C* owner, void (C::*handler)()) {
    if (!button) return;
    engine::Ref<C> self(owner);
    button->onClick.addListener([self, handler] {
        if (C* c = self.get()) (c->*handler)();
    });
}

inline void show(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (g && g->activeSelf() != shown) g->setActive(shown);
}

inline void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t && t->text() != s) t->setText(s);
}

}  // namespace mapui
