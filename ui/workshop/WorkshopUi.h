#pragma once
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

// Small pieces the workshop's screens share.
namespace workshopui {

// Binds a button to a handler of a component through a weak handle, so a copy of a screen calls its
// own component and a destroyed one is never called.
template <class T>
void bindClick(engine::Button* button, T* target, void (T::*handler)()) {
    if (!button || !target) return;
    engine::Ref<T> self(target);
    button->onClick.addListener([self, handler] {
        if (T* t = self.get()) (t->*handler)();
    });
}

// Every child of the container goes at once (lists are rebuilt whole).
inline void clearChildren(engine::GameObject* container) {
    if (!container) return;
    std::vector<engine::GameObject*> old;
    for (auto* child : container->transform()->children()) old.push_back(child->gameObject());
    for (engine::GameObject* g : old) engine::destroyImmediate(g);
}

inline void setShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->setActive(shown);
}
template <class T>
void setShown(const engine::Ref<T>& ref, bool shown) {
    if (T* t = ref.get()) {
        if constexpr (std::is_base_of_v<engine::GameObject, T>) setShown(static_cast<engine::GameObject*>(t), shown);
        else setShown(t->gameObject(), shown);
    }
}

}  // namespace workshopui
