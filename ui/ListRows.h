#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

// Lists on screen are rebuilt whole: every row under the container goes at once, then one copy of
// the row template per item, bound to it (RowItem::bind) and shown.
template <class RowItem, class T>
void rebuildListRows(engine::GameObject* container, const engine::GameObject* rowTemplate,
                     const std::vector<std::shared_ptr<T>>& items) {
    if (!container || !rowTemplate) return;
    std::vector<engine::GameObject*> old;
    for (auto* child : container->transform()->children()) old.push_back(child->gameObject());
    for (engine::GameObject* g : old) engine::destroyImmediate(g);
    for (const auto& item : items) {
        engine::GameObject* row = engine::instantiate(rowTemplate, container->transform());
        if (auto* r = row->getComponent<RowItem>()) r->bind(item);
        row->setActive(true);
    }
}
