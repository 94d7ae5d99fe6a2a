/*
 * Fills the inspector's material list and variant list and keeps the entries in step with the
 * option they belong to. A panel's bind() stores the option, shows its name and has refill() clone
 * the template once per index, handing each clone the option and that index. A click runs the
 * entry's set(), which passes the index to the option's choose(). The entries keep no selected
 * state of their own: update() compares the option's current choice with the entry's index, so a
 * choice made elsewhere moves the check too.
 */
#include "ui/OptionChoicePanels.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ObjectIconRenderer.h"
#include "world/objects/Variants.h"

namespace {

void show(engine::GameObject* g, bool on) {
    if (g && g->activeSelf() != on) g->setActive(on);
}

void clearChildren(engine::GameObject* view) {
    if (!view) return;
    // Walks a copy of the child list, because destroying children while iterating the live list
    // could invalidate the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(view->transform()->children()))
        engine::destroyImmediate(child->gameObject());
}

void rebuildLayout(engine::GameObject* view) {
    if (!view) return;
    if (auto* rt = engine::RectTransform::of(view)) engine::LayoutRebuilder::forceRebuildLayoutImmediate(rt);
    // The parent is laid out after the view, so that it works with the view's new size.
    if (engine::Transform* parent = view->transform()->parent())
        if (auto* rt = engine::RectTransform::of(parent->gameObject())) engine::LayoutRebuilder::forceRebuildLayoutImmediate(rt);
}

// The list's entries anew: a copy of `base` under `view` for each index from `first` to `end` - 1,
// its entry component given the index by `bind`; then the layout at once.
template <class Item, class Bind>
void refill(engine::GameObject* view, engine::GameObject* base, std::int32_t first, std::int32_t end, Bind bind) {
    // Clearing comes before the template check, so a missing template leaves an empty list instead
    // of the previous option's entries.
    clearChildren(view);
    if (!view || !base) return;
    for (std::int32_t i = first; i < end; ++i) {
        engine::GameObject* item = engine::instantiate(base, view->transform());
        Item* entry = item->getComponent<Item>();
        if (!entry) entry = item->addComponent<Item>();
        bind(*entry, i);
        // Switched on only after bind, so a copy of an inactive template already has its option
        // and index when it becomes active.
        item->setActive(true);
    }
    rebuildLayout(view);
}

// The button on the object calls `set` on the component while it lives.
template <class T>
void pressOnClick(T* self) {
    if (auto* b = self->template getComponent<engine::Button>()) {
        // The listener holds a Ref and not the bare pointer, so a click after the component is
        // gone does nothing.
        engine::Ref<T> ref(self);
        b->onClick.addListener([ref] {
            if (T* t = ref.get()) t->set();
        });
    }
}

}  // namespace

// ---- materials ----

MaterialVariantObject* MaterialChoiceButton::option() const { return dynamic_cast<MaterialVariantObject*>(option_.get()); }

void MaterialChoiceButton::awake() { pressOnClick(this); }

void MaterialChoiceButton::setChoice(MaterialVariantObject* o, std::int32_t index) {
    option_ = o;
    index_ = index;
    // The conditional yields a temporary vector, and binding it to a const reference keeps it
    // alive until the method returns.
    const auto& materials = o ? o->group.materials : std::vector<std::shared_ptr<engine::Material>>{};
    if (engine::RawImage* img = image.get()) {
        // An index outside the group, or an empty material slot, leaves the picture's texture as
        // it was.
        if (index >= 0 && index < std::int32_t(materials.size()) && materials[std::size_t(index)])
            img->setTexture(materials[std::size_t(index)]->mainTexture());
        show(img->gameObject(), index != -1);
    }
    show(randomView.get(), index == -1);
    // Sets the check right away instead of waiting for the next frame's update.
    update();
}

void MaterialChoiceButton::set() {
    if (MaterialVariantObject* o = option()) o->choose(index_);
}

void MaterialChoiceButton::update() {
    MaterialVariantObject* o = option();
    show(check.get(), o && o->choice == index_);
}

MaterialVariantObject* MaterialSelectPanel::option() const { return dynamic_cast<MaterialVariantObject*>(option_.get()); }

void MaterialSelectPanel::bind(MaterialVariantObject* o) {
    option_ = o;
    if (engine::Text* t = nameText.get()) t->setText(o ? o->showName : std::string());
    // With no option the end equals the first index, -1, so no button is made. Three materials
    // give the indices -1, 0, 1 and 2, four buttons in all.
    const std::int32_t count = o ? std::int32_t(o->group.materials.size()) : -1;
    refill<MaterialChoiceButton>(view.get(), baseItem.get(), -1, count,
                                 [o](MaterialChoiceButton& b, std::int32_t i) { b.setChoice(o, i); });
}

// ---- variants ----

VariantObject* EditorPreviewItem::choice() const { return dynamic_cast<VariantObject*>(choice_.get()); }

void EditorPreviewItem::awake() { pressOnClick(this); }

void EditorPreviewItem::bind(VariantObject* c, std::int32_t index) {
    choice_ = c;
    index_ = index;
    if (ObjectIconRenderer* pic = image.get()) {
        // The variants that are not chosen are switched off: the picture shows them all the same.
        pic->showInactive = true;
        // An index without a variant sets the picture's object to null, so no object from an
        // earlier bind remains.
        pic->o = c && index >= 0 && index < std::int32_t(c->os.size()) ? c->os[std::size_t(index)].get() : nullptr;
        // Index -1 hides the picture here and the random view below, which leaves the entry blank.
        show(pic->gameObject(), index >= 0);
    }
    show(randomView.get(), index == -2);
    update();
}

void EditorPreviewItem::set() {
    if (VariantObject* c = choice()) c->choose(index_, true);
}

void EditorPreviewItem::update() {
    VariantObject* c = choice();
    show(check.get(), c && c->choice == index_);
}

VariantObject* ObjectOptionsPanel::choice() const { return dynamic_cast<VariantObject*>(choice_.get()); }

void ObjectOptionsPanel::bind(VariantObject* c) {
    choice_ = c;
    if (engine::Text* t = nameText.get()) t->setText(c ? c->showName : std::string());
    // No choice gives the empty range -2 to -2. Two variants give the indices -2, -1, 0 and 1.
    const std::int32_t count = c ? std::int32_t(c->os.size()) : -2;
    refill<EditorPreviewItem>(view.get(), baseItem.get(), -2, count, [c](EditorPreviewItem& p, std::int32_t i) { p.bind(c, i); });
}
