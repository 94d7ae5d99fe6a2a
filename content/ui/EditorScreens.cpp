// The world editor's screen "UI/EditorTools": the tool bar along the top (move, rotate and scale
// handles, the snapping switch, terrain painting, save), the object palette on the left (one tab per
// kind of catalogue template, entries dragged into the view), and on the right the inspector of the
// one selected element or the terrain panel. The section buttons of the inspector are the templates
// "Editor/SectionButtons/" + the option's icon name (and "Random").
#include <string>

#include "app/GameScenes.h"
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "content/world/WorldKit.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/EditorScreens.h"
#include "ui/EditorToolsPanel.h"
#include "ui/ObjectIconRenderer.h"
#include "ui/ObjectInspectorPanel.h"
#include "ui/OptionChoicePanels.h"
#include "world/sections/ObjectPalette.h"
#include "world/terrain/TerrainEditorPanel.h"

using namespace engine;

namespace {

constexpr const char* toolsPath = "UI/EditorTools";

// `anchor` is a fraction of the parent and `position` an offset from that point: {1, 0.5} with
// {-8, -20} is 8 in from the middle of the right edge and 20 down.
RectTransform* anchored(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = UIFactory::createNode(parent, name, size);
    uikit::anchorAt(rt, anchor, position);
    return rt;
}

Image* panel(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = anchored(parent, name, anchor, position, size);
    auto* image = rt->gameObject()->addComponent<Image>();
    image->setColor(uikit::kPanel);
    return image;
}

// A bar under a button, shown while its tool is the one in use.
GameObject* activeMark(Button* b, const char* name = "Active") {
    // Must not take the pointer, or a click on the bar would miss the button.
    Image* mark = UIFactory::createImage(b->transform(), name, uikit::kAccent, {0, 4});
    mark->raycastTarget = false;
    RectTransform* r = mark->rectTransform();
    r->setAnchors({0, 0}, {1, 0});
    r->setPivot({0.5f, 0});
    r->setAnchoredPosition({0, 2});
    // The anchors span the button's width, so x is a difference and not a width: -8 on a 116-wide
    // tool button gives a bar of 108. The height is a plain 4, since both anchors share the same
    // y.
    r->setSizeDelta({-8, 4});
    return mark->gameObject();
}

// A text on the left of a row, a control on the right.
Text* rowLabel(Transform* parent, const char* key, float y) {
    // The key serves as node name and as translation key. Given the same `y` as a `slider`, the
    // two form a row: the label covers x -130 to -40, the slider -30 to 120.
    Text* t = uikit::label(parent, std::string(key), Localization::translate(key), 16, {90, 30}, {-85, y});
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

// Sets the range but attaches no listener. Callers add theirs afterwards, so a value clamped while
// the range is being set reaches nobody.
Slider* slider(Transform* parent, const std::string& name, float y, float min, float max) {
    Slider* s = UIFactory::createSlider(parent, name, {150, 20});
    uikit::place(s->gameObject()->getComponent<RectTransform>(), {45, y});
    s->setMinValue(min);
    s->setMaxValue(max);
    return s;
}

// A grid of picker buttons inside a group, its items cloned from a template by the terrain view.
GameObject* grid(Transform* parent, const std::string& name, Vector2 position, Vector2 size, Vector2 cell) {
    RectTransform* rt = UIFactory::createNode(parent, name, size);
    uikit::place(rt, position);
    // The grid forces `cell` on its children, so the size a button was created with does not count
    // here. The number of columns follows from the width.
    auto* g = rt->gameObject()->addComponent<GridLayoutGroup>();
    g->cellSize = cell;
    g->spacing = {6, 6};
    return rt->gameObject();
}

// Builds the bar and fills the tool marks of `tools`. Six buttons of 116 with five gaps of 6 and
// the padding come to 738 of the bar's 760, so another button needs a wider bar.
void toolBar(Transform* root, EditorToolsPanel* tools) {
    Image* bar = panel(root, "ToolBar", {0.5f, 1}, {0, -8}, {760, 52});
    auto* row = bar->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 6;
    row->padding = {6, 6, 6, 6};
    auto add = [&](const char* name, const char* key) {
        return uikit::button(bar->transform(), name, Localization::translate(key), {116, 40});
    };
    Button* move = add("Move", "editor_move");
    Button* rotate = add("Rotate", "editor_rotate");
    Button* scale = add("Scale", "editor_scale");
    Button* snap = add("Snap", "editor_snap");
    Button* terrain = add("Terrain", "editor_terrain");
    Button* save = add("Save", "editor_save");
    // These fields hold the marks, not the buttons they are named after. Showing or hiding one
    // leaves its button usable.
    tools->posButton = activeMark(move);
    tools->rotButton = activeMark(rotate);
    tools->scaleButton = activeMark(scale);
    tools->snapCheck = activeMark(snap, "Check");
    // The numbers are the modes `setGizmoMode` takes, so they have to change together with it.
    const std::pair<Button*, int> gizmos[] = {{move, 0}, {rotate, 1}, {scale, 2}};
    for (const auto& [b, m] : gizmos)
        b->onClick.addListener([mode = m] {
            // The panel is looked up at the click instead of capturing `tools`, which belongs to
            // the template being built: a captured pointer would go on addressing the template and
            // not the copy on screen. Without an instance the click does nothing. The other
            // listeners in these builders follow the same pattern.
            if (EditorToolsPanel* p = EditorToolsPanel::instance) p->setGizmoMode(mode);
        });
    snap->onClick.addListener([] {
        if (EditorToolsPanel* p = EditorToolsPanel::instance) p->toggleSnapping();
    });
    terrain->onClick.addListener([] {
        // Relies on `buildEditorTools` putting the toggle on the same object as the panel. If it
        // sat elsewhere, `getComponent` would find nothing and the button would do nothing,
        // without an error.
        if (EditorToolsPanel* p = EditorToolsPanel::instance)
            if (auto* toggle = p->getComponent<EditorModeToggleButton>()) toggle->press();
    });
    // A free function, so saving does not depend on a panel instance.
    save->onClick.addListener([] { saveEditedMap(); });
}

// Needs no `EditorToolsPanel`: the tabs talk to the `EditorPaletteView` on the palette's own box.
void palette(Transform* root) {
    Image* box = panel(root, "Palette", {0, 0.5f}, {8, -20}, {236, 560});
    auto* view = box->gameObject()->addComponent<EditorPaletteView>();
    uikit::label(box->transform(), "Title", Localization::translate("editor_objects"), 20, {220, 30}, {0, 260});
    GameObject* tabs = grid(box->transform(), "Tabs", {0, 200}, {224, 70}, {70, 30});
    // Three tabs of 70 with gaps of 6 take 222 of the 224, so the five tabs wrap into two rows, 64
    // high with this tighter row gap.
    tabs->getComponent<GridLayoutGroup>()->spacing = {6, 4};

    // The entry template: a picture of the template and its name on a button-coloured bar; the
    // catalogue clones it per template.
    RectTransform* holder = UIFactory::createNode(box->transform(), "EntryTemplates");
    // Switches off the holder and not the entry, so clones made elsewhere come out active.
    holder->gameObject()->setActive(false);
    Image* entry = UIFactory::createImage(holder->transform(), "Entry", uikit::kButton, {200, 60});
    entry->gameObject()->addComponent<ObjectPaletteItem>();
    RectTransform* pictureNode = UIFactory::createNode(entry->transform(), "Picture", {68, 54});
    // The picture spans x -96 to -28 and the name -28 to 96, so they meet exactly and leave 4 free
    // at both ends of the 200-wide bar. Widening one means moving the other.
    uikit::place(pictureNode, {-62, 0});
    pictureNode->gameObject()->addComponent<RawImage>()->raycastTarget = false;
    auto* picture = entry->gameObject()->addComponent<PaletteEntryPicture>();
    picture->icon = pictureNode->gameObject()->addComponent<ObjectIconRenderer>();
    Text* name = uikit::label(entry->transform(), "Name", "", 14, {124, 54}, {34, 0});
    name->alignment = TextAnchor::MiddleLeft;
    // Like the picture, the name lets the pointer through, so a press or drag anywhere on the bar
    // lands on the entry itself.
    name->raycastTarget = false;

    // A row's position is its tab index. Mark, list and listener are made in the same pass, so
    // reordering rows moves a whole tab and keeps the three in step.
    const std::pair<SectionKind, const char*> kinds[] = {{SectionKind::Connection, "editor_roads"},
                                                         {SectionKind::Crossing, "editor_crossings"},
                                                         {SectionKind::Bridge, "editor_bridges"},
                                                         {SectionKind::Building, "editor_buildings"},
                                                         {SectionKind::Others, "editor_others"}};
    int index = 0;
    for (auto [kind, key] : kinds) {
        Button* tab = uikit::button(tabs->transform(), key, Localization::translate(key), {70, 30});
        if (Text* t = tab->gameObject()->getComponentInChildren<Text>(true)) t->setFontSize(12);
        view->tabMarks.emplace_back(activeMark(tab));
        // Captured by value before the increment below: the listener of the third row, Bridge,
        // keeps 2. A reference would dangle once this function returns.
        tab->onClick.addListener([index] {
            if (EditorPaletteView* v = EditorPaletteView::instance) v->showTab(index);
        });
        ScrollRect* list = UIFactory::createScrollView(box->transform(), std::string("List") + key, {220, 400});
        list->gameObject()->getComponent<Image>()->setColor(uikit::kBackdrop);
        // The five lists are stacked on the same spot, so they can be read one at a time only.
        // They are collected in `tabs` in the order of the marks.
        uikit::place(list->gameObject()->getComponent<RectTransform>(), {0, -60});
        GameObject* content = list->content()->gameObject();
        auto* column = content->addComponent<VerticalLayoutGroup>();
        column->spacing = 4;
        column->padding = {6, 6, 6, 6};
        // Entries keep their own height of 60 instead of being stretched or squeezed to fill the
        // list.
        column->childControlHeight = false;
        column->childForceExpandHeight = false;
        // Makes the content as tall as its entries, which is what gives the list something to
        // scroll: ten entries need 10 * 60 + 9 * 4 + 12 = 648 against a view of 400.
        content->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        auto* catalog = list->gameObject()->addComponent<EditorObjectCatalog>();
        catalog->type = kind;
        // The five catalogues share this one template, so a change to the entry shows in all tabs.
        catalog->baseItem = entry->gameObject();
        catalog->view = content;
        view->tabs.emplace_back(list->gameObject());
        ++index;
    }
}

// A picker button of the inspector's lists: a picture, the random view ("Random") and the check bar
// of the current choice; the lists clone it per entry.
Button* choiceItem(Transform* holder, const char* name, Vector2 size) {
    Button* b = uikit::button(holder, name, "", size);
    // A button comes with a text of its own, which is not wanted here. It is looked up before the
    // "Random" label is added, so the search cannot pick that one by mistake. `true` includes
    // inactive children.
    if (Text* stray = b->gameObject()->getComponentInChildren<Text>(true)) stray->gameObject()->setActive(false);
    Text* random = uikit::label(b->transform(), "Random", Localization::translate("editor_section_Random"), 13, size);
    random->raycastTarget = false;
    random->gameObject()->setActive(false);
    // Mark and random label both start hidden. Their names, "Check" and "Random", are what
    // `choiceList` searches for.
    activeMark(b, "Check")->setActive(false);
    return b;
}

// A choice list of the inspector, in the sub-panels' place and hidden: its `Panel` with the title,
// the grid of entries and the hidden entry template (a picker button of the cell's size named
// `itemName`, its `Entry` with the random view and the check), to which the caller adds the
// entry's picture. Answers the template's entry; `node` is the list.
template <class Panel, class Entry>
Entry* choiceList(Transform* box, const char* name, const char* itemName, Vector2 cell, GameObject*& node) {
    // Any `Panel` used here needs `nameText`, `view` and `baseItem`, and any `Entry` needs
    // `randomView` and `check`; a type without them fails to compile.
    RectTransform* rt = UIFactory::createNode(box, name, {264, 200});
    uikit::place(rt, {0, -100});
    node = rt->gameObject();
    node->setActive(false);
    auto* panel = node->addComponent<Panel>();
    panel->nameText = uikit::label(rt->transform(), "Name", "", 18, {260, 30}, {0, 80});
    panel->view = grid(rt->transform(), "Items", {0, -20}, {264, 150}, cell);
    RectTransform* holder = UIFactory::createNode(rt->transform(), "ItemTemplates");
    holder->gameObject()->setActive(false);
    Button* item = choiceItem(holder->transform(), itemName, cell);
    auto* entry = item->gameObject()->addComponent<Entry>();
    // `find` goes by name and its result is used unchecked, so renaming the children in
    // `choiceItem` without changing these two lines ends in a null dereference.
    entry->randomView = item->transform()->find("Random")->gameObject();
    entry->check = item->transform()->find("Check")->gameObject();
    panel->baseItem = item->gameObject();
    return entry;
}

// The material list: the option's name over a grid of its materials' textures (and the random one).
GameObject* materialPanel(Transform* box) {
    GameObject* node = nullptr;
    // Four cells of 56 fit across the 264-wide grid (242 with gaps; five would need 304), and two
    // rows fit into its height of 150.
    auto* button = choiceList<MaterialSelectPanel, MaterialChoiceButton>(box, "MaterialOptions", "Material", {56, 56}, node);
    // At 46 in a 56 cell the picture leaves a rim of 5, so most of the check bar, 2 to 6 above the
    // button's bottom edge, stays in view.
    RectTransform* image = UIFactory::createNode(button->transform(), "Image", {46, 46});
    button->image = image->gameObject()->addComponent<RawImage>();
    button->image->raycastTarget = false;
    return node;
}

// The variant list: the choice's name over a grid of pictures of its variants (and random, none).
GameObject* variantPanel(Transform* box) {
    GameObject* node = nullptr;
    auto* entry = choiceList<ObjectOptionsPanel, EditorPreviewItem>(box, "VariantOptions", "Variant", {80, 68}, node);
    RectTransform* image = UIFactory::createNode(entry->transform(), "Picture", {72, 60});
    image->gameObject()->addComponent<RawImage>()->raycastTarget = false;
    // Here the entry's `image` is the icon renderer, which shares its node with the `RawImage`; in
    // the material list `image` is the `RawImage` itself.
    entry->image = image->gameObject()->addComponent<ObjectIconRenderer>();
    return node;
}

void inspector(Transform* root, EditorToolsPanel* tools) {
    Image* box = panel(root, "ObjectInspector", {1, 0.5f}, {-8, -20}, {280, 420});
    auto* inspector = box->gameObject()->addComponent<ObjectInspectorPanel>();
    uikit::label(box->transform(), "Title", Localization::translate("editor_inspector"), 20, {260, 30}, {0, 185});
    const char* axes[] = {"X", "Y", "Z"};
    // Pointers to the three references let the loop fill x, y and z by index. The same index goes
    // to `setCoordinate`, so the order here must stay X, Y, Z.
    Ref<InputField>* fields[] = {&inspector->xInput, &inspector->yInput, &inspector->zInput};
    for (int i = 0; i < 3; ++i) {
        // Gives rows at 140, 100 and 60, clear of the section row at 10.
        const float y = 140.0f - 40.0f * float(i);
        uikit::label(box->transform(), std::string(axes[i]) + "Label", axes[i], 18, {30, 32}, {-110, y});
        InputField* f = UIFactory::createInputField(box->transform(), axes[i], "0.0", {200, 32});
        uikit::place(f->gameObject()->getComponent<RectTransform>(), {20, y});
        *fields[i] = f;
        // Fires when editing ends, not on each key, so a half-typed "-" or "1." is not applied to
        // the element. The text is passed on as typed.
        f->onEndEdit.addListener([i](const std::string& text) {
            if (EditorToolsPanel* p = EditorToolsPanel::instance)
                if (ObjectInspectorPanel* o = p->objectUI.get()) o->setCoordinate(i, text);
        });
    }
    // Left empty here. With width control off, section buttons keep their 84, and three of them
    // take 3 * 84 + 2 * 4 = 260 of the 264.
    RectTransform* sections = UIFactory::createNode(box->transform(), "Sections", {264, 40});
    uikit::place(sections, {0, 10});
    auto* row = sections->gameObject()->addComponent<HorizontalLayoutGroup>();
    row->spacing = 4;
    row->childForceExpandWidth = false;
    row->childControlWidth = false;
    inspector->sectionsView = sections->gameObject();

    // The text sign's sub-panel: its name, the text and the size.
    RectTransform* text = UIFactory::createNode(box->transform(), "TextSignOptions", {264, 150});
    // Covers y -165 to -15, inside the area of the two choice lists (-200 to 0). The sub-panels
    // therefore overlap and start hidden, to be shown one at a time.
    uikit::place(text, {0, -90});
    auto* sign = text->gameObject()->addComponent<TextSignOptionsPanel>();
    sign->nameText = uikit::label(text->transform(), "Name", "", 18, {260, 30}, {0, 55});
    InputField* input = UIFactory::createInputField(text->transform(), "Text", "", {240, 34});
    uikit::place(input->gameObject()->getComponent<RectTransform>(), {0, 15});
    sign->input = input;
    input->onEndEdit.addListener([](const std::string& t) {
        if (EditorToolsPanel* p = EditorToolsPanel::instance)
            if (ObjectInspectorPanel* o = p->objectUI.get())
                if (TextSignOptionsPanel* s = o->textUI.get()) s->setText(t);
    });
    rowLabel(text->transform(), "editor_size", -30);
    Slider* size = slider(text->transform(), "Size", -30, 0, 1);
    // With the range 0 to 1 this turns the slider into a switch between two sizes: it reports 0 or
    // 1 and nothing in between.
    size->setWholeNumbers(true);
    sign->slider = size;
    size->onValueChanged.addListener([](float v) {
        // Both the inspector and its text panel are reached from the live instance, and a missing
        // link ends the chain quietly.
        if (EditorToolsPanel* p = EditorToolsPanel::instance)
            if (ObjectInspectorPanel* o = p->objectUI.get())
                if (TextSignOptionsPanel* s = o->textUI.get()) s->setSize(v);
    });
    text->gameObject()->setActive(false);
    inspector->textUI = sign;

    inspector->materialsUI = materialPanel(box->transform());
    inspector->setsUI = variantPanel(box->transform());

    // A traffic-light group's timings, to the inspector's left while the group's section is shown.
    if (const GameObject* lights = Resources::load<GameObject>("Editor/TrafficLightOptions")) {
        // Copied while this builder runs, so the timings template has to be loadable by then. If
        // it is not, `semaphoresUI` stays unset and the rest of the inspector is built as usual.
        GameObject* options = instantiate(lights, box->transform());
        // The 280-wide inspector's left edge is at -140 from its middle, so a panel centred on
        // -310 stays clear of it up to a width of 340.
        uikit::place(options->getComponent<RectTransform>(), {-310, 0});
        options->setActive(false);
        inspector->semaphoresUI = options;
    }
    // The listeners above reach the inspector through this field; without it typed coordinates and
    // sign texts would be dropped.
    tools->objectUI = inspector;
}

// Takes the same place on the right edge as the inspector, so the two cannot usefully be shown
// together.
void terrainPanel(Transform* root, EditorToolsPanel* tools) {
    Image* box = panel(root, "TerrainPanel", {1, 0.5f}, {-8, -20}, {280, 560});
    auto* terrain = box->gameObject()->addComponent<TerrainEditorPanel>();
    for (const char* shape : {"Soft", "Hard", "Square", "Noise"}) terrain->brushes.push_back(WorldKit::brushMask(shape));
    auto* view = box->gameObject()->addComponent<TerrainPanelView>();
    // Two components share the box: `terrain` holds the brushes, while the view holds the widgets
    // and receives their events. This link is how the view gets to the brushes.
    view->panel = terrain;
    uikit::label(box->transform(), "Title", Localization::translate("editor_terrain"), 20, {260, 30}, {0, 255});
    view->modeText = uikit::label(box->transform(), "Mode", "", 16, {260, 24}, {0, 228});

    GameObject* modes = grid(box->transform(), "Modes", {0, 185}, {264, 64}, {82, 28});
    // The order is that of the buttons on screen; the numbers are what `setMode` and `modeKey`
    // take. Moving a number moves a button, changing one changes what it does. Three columns of 82
    // take 258 of the 264, so five buttons fill two rows, 62 of the 64 high.
    for (int mode : {1, 5, 4, 3, 2}) {
        Button* b = uikit::button(modes->transform(), TerrainPanelView::modeKey(mode),
                                  Localization::translate(TerrainPanelView::modeKey(mode)), {82, 28});
        if (Text* t = b->gameObject()->getComponentInChildren<Text>(true)) t->setFontSize(13);
        b->onClick.addListener([mode] {
            if (TerrainPanelView* v = TerrainPanelView::instance) v->setMode(mode);
        });
    }
    rowLabel(box->transform(), "editor_intensity", 130);
    // The lower bound is 0.01 and not 0, so dragging the slider fully to the left still leaves a
    // brush with some effect. The radius likewise stops at 1.
    view->intensitySlider = slider(box->transform(), "Intensity", 130, 0.01f, 1.0f);
    view->intensitySlider->onValueChanged.addListener([](float v) {
        if (TerrainPanelView* t = TerrainPanelView::instance) t->setIntensity(v);
    });
    rowLabel(box->transform(), "editor_radius", 95);
    view->radiusSlider = slider(box->transform(), "Radius", 95, 1.0f, 50.0f);
    view->radiusSlider->onValueChanged.addListener([](float v) {
        if (TerrainPanelView* t = TerrainPanelView::instance) t->setRadius(v);
    });

    uikit::label(box->transform(), "ShapesTitle", Localization::translate("editor_shapes"), 16, {260, 24}, {0, 62});
    // The grid starts empty. The four brush shapes fit in one row: 4 * 48 + 3 * 6 = 210 of 264.
    view->masksView = grid(box->transform(), "Shapes", {0, 22}, {264, 48}, {48, 48});
    RectTransform* textures = UIFactory::createNode(box->transform(), "Textures", {264, 200});
    // The tree group below gets the same place and size. Both are handed to the view as groups, so
    // that one can be swapped for the other as a whole, title included.
    uikit::place(textures, {0, -120});
    uikit::label(textures->transform(), "Title", Localization::translate("editor_textures"), 16, {260, 24}, {0, 88});
    view->texturesView = grid(textures->transform(), "Items", {0, -10}, {264, 160}, {56, 56});
    view->texturesGroup = textures->gameObject();
    RectTransform* trees = UIFactory::createNode(box->transform(), "Trees", {264, 200});
    uikit::place(trees, {0, -120});
    uikit::label(trees->transform(), "Title", Localization::translate("editor_trees"), 16, {260, 24}, {0, 88});
    // Two names of 124 fit side by side (254 of 264) and four rows in the height of 160; a fifth
    // row would need 174.
    view->treesView = grid(trees->transform(), "Items", {0, -10}, {264, 160}, {124, 30});
    view->treesGroup = trees->gameObject();

    // The item templates: a picture button (shapes, ground layers) and a name button (tree kinds).
    RectTransform* holder = UIFactory::createNode(box->transform(), "ItemTemplates");
    holder->gameObject()->setActive(false);
    // The 48 x 48 holds in the shapes grid, but the texture grid stretches its copies to its own
    // cell of 56.
    Button* picture = uikit::button(holder->transform(), "Picture", "", {48, 48});
    if (Text* stray = picture->gameObject()->getComponentInChildren<Text>(true)) stray->gameObject()->setActive(false);
    RectTransform* image = UIFactory::createNode(picture->transform(), "Image", {40, 40});
    image->gameObject()->addComponent<RawImage>()->raycastTarget = false;
    view->pictureItem = picture->gameObject();
    // Unlike the picture button it keeps its text child, which is where a tree kind's name can go.
    view->nameItem = uikit::button(holder->transform(), "Name", "", {124, 30})->gameObject();
    tools->terrainUI = terrain;
}

// The panel component is added first because the helpers write into its fields. The palette is the
// one helper that does without it.
GameObject* buildEditorTools() {
    GameObject* root = uikit::canvasTemplate("EditorTools", 20);
    auto* tools = root->addComponent<EditorToolsPanel>();
    root->addComponent<EditorModeToggleButton>();
    toolBar(root->transform(), tools);
    palette(root->transform());
    inspector(root->transform(), tools);
    terrainPanel(root->transform(), tools);
    return root;
}

// A section button of the inspector: the option's icon name on a small button (the template's root
// is the button, so the inspector's copy presses its section).
GameObject* buildSectionButton(const std::string& name) {
    GameObject* root = GameObject::createTemplate(name);
    ensureRectTransform(root)->setSizeDelta({84, 36});
    auto* image = root->addComponent<Image>();
    image->setColor(uikit::kButton);
    // The button is put together by hand here, so it has to be told which graphic to tint.
    root->addComponent<Button>()->setTargetGraphic(image);
    // `name` is also the end of the translation key, so a new section needs a text as well: "Roof"
    // looks up "editor_section_Roof".
    Text* label = uikit::label(root->transform(), "Text", Localization::translate("editor_section_" + name), 14, {80, 32});
    label->raycastTarget = false;
    return root;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(toolsPath, buildEditorTools);
    // The path prefix is the inspector's own constant, so both sides agree on it. Each builder
    // keeps its own copy of the name: the one stored under the prefix plus "Door" calls
    // `buildSectionButton("Door")` when it is run.
    for (const char* name : {"Random", "Material", "Semaphore", "Object", "Text", "Wall", "Roof", "Door", "Window", "Floor"})
        Resources::registerTemplate(std::string(ObjectInspectorPanel::sectionButtonPrefix) + name,
                                    [n = std::string(name)] { return buildSectionButton(n); });
});

}  // namespace
