/*
 * Builds the pickers of the terrain panel from the lists of its TerrainEditorPanel, and switches
 * the palette's tabs. The brush's mode is the source of truth: setMode passes a request on and
 * rebuilds, while lateUpdate compares the brush with the mode last drawn and rebuilds when
 * something else changed it. A rebuild throws away the old picker items and makes new ones whose
 * clicks call back into the panel.
 */
#include "ui/EditorScreens.h"

#include <string>

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/ObjectIconRenderer.h"
#include "world/terrain/TerrainBrush.h"
#include "world/terrain/TerrainEditorPanel.h"

namespace {

// Destroys the view's children at once, so that items added right afterwards don't stand beside
// the old ones. The loop runs over a copy of the child list, because destroying a child changes
// the list itself.
void clear(engine::GameObject* view) {
    if (!view) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(view->transform()->children()))
        engine::destroyImmediate(child->gameObject());
}

// A copy of the item template under the view, its click running `press`.
template <class F>
engine::GameObject* item(engine::GameObject* tpl, engine::GameObject* view, F press) {
    // A null template or view gives null, which callers must check before they fill the item.
    if (!tpl || !view) return nullptr;
    engine::GameObject* g = engine::instantiate(tpl, view->transform());
    if (auto* b = g->getComponent<engine::Button>()) b->onClick.addListener(press);
    g->setActive(true);
    return g;
}

}  // namespace

// ---- terrain panel ----

const char* TerrainPanelView::modeKey(int mode) {
    switch (mode) {
        case 1: return "editor_height";
        case 2: return "editor_trees";
        case 3: return "editor_textures";
        case 4: return "editor_fit";
        case 5: return "editor_smooth";
        default: return "editor_off";
    }
}

// Rebuilds right away, so shownMode_ already matches the brush when lateUpdate next compares them.
void TerrainPanelView::setMode(int mode) {
    if (TerrainEditorPanel* p = panel.get()) p->setMode(mode);
    rebuild();
}

void TerrainPanelView::setIntensity(float v) {
    if (TerrainEditorPanel* p = panel.get()) p->setIntensity(v);
}

void TerrainPanelView::setRadius(float v) {
    if (TerrainEditorPanel* p = panel.get()) p->setRadius(v);
}

// A missing brush counts as mode 0. As shownMode_ starts at -1, the first call rebuilds even when
// the mode is 0.
void TerrainPanelView::lateUpdate() {
    const int mode = TerrainBrush::instance ? TerrainBrush::instance->mode : 0;
    if (mode != shownMode_) rebuild();
}

void TerrainPanelView::rebuild() {
    TerrainEditorPanel* p = panel.get();
    shownMode_ = TerrainBrush::instance ? TerrainBrush::instance->mode : 0;
    if (engine::Text* t = modeText.get()) t->setText(Localization::translate(modeKey(shownMode_)));
    // Set without notifying, so that showing the panel's value does not come back as a change made
    // by the user.
    if (engine::Slider* s = intensitySlider.get(); s && p) s->setValueWithoutNotify(p->intensity);
    if (engine::Slider* s = radiusSlider.get(); s && p) s->setValueWithoutNotify(p->radius);
    clear(masksView.get());
    clear(texturesView.get());
    clear(treesView.get());
    if (engine::GameObject* g = texturesGroup.get()) g->setActive(p && p->texturesShown);
    if (engine::GameObject* g = treesGroup.get()) g->setActive(p && p->treesShown);
    if (!p) return;
    // The click handlers outlive this call, so they hold a reference that they check at each click
    // instead of a raw pointer.
    engine::Ref<TerrainEditorPanel> ref(p);
    for (const auto& mask : p->brushItems) {
        engine::GameObject* g = item(pictureItem.get(), masksView.get(), [ref, mask] {
            if (TerrainEditorPanel* q = ref.get()) q->selectMask(mask);
        });
        if (auto* image = g ? g->getComponentInChildren<engine::RawImage>(true) : nullptr) image->setTexture(mask);
    }
    if (p->texturesShown)
        for (const auto& layer : p->textureItems) {
            // The entry's own index is copied into the handler, as the loop variable is gone by
            // the time of a click.
            const int index = layer.index;
            engine::GameObject* g = item(pictureItem.get(), texturesView.get(), [ref, index] {
                if (TerrainEditorPanel* q = ref.get()) q->selectLayer(index);
            });
            if (auto* image = g ? g->getComponentInChildren<engine::RawImage>(true) : nullptr) image->setTexture(layer.texture);
        }
    if (p->treesShown)
        for (const auto& tree : p->treeItems) {
            const int index = tree.index;
            engine::GameObject* g = item(nameItem.get(), treesView.get(), [ref, index] {
                if (TerrainEditorPanel* q = ref.get()) q->selectTree(index);
            });
            // An entry without a tree is labelled with the translated "editor_random".
            const std::string name = tree.tree ? tree.tree->name() : Localization::translate("editor_random");
            if (auto* text = g ? g->getComponentInChildren<engine::Text>(true) : nullptr) text->setText(name);
        }
}

// ---- palette ----

void EditorPaletteView::showTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    shown_ = index;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (engine::GameObject* g = tabs[i].get()) g->setActive(static_cast<int>(i) == index);
        if (i < tabMarks.size())
            if (engine::GameObject* m = tabMarks[i].get()) m->setActive(static_cast<int>(i) == index);
    }
}

void PaletteEntryPicture::showObject(engine::GameObject* object) {
    if (ObjectIconRenderer* i = icon.get()) i->o = object;
}
