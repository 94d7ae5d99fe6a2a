/*
 * Builds a row of section buttons for the options found under a selected world section and opens
 * the editing panel that fits the chosen one. `bind` collects the options and creates the buttons;
 * a press goes through `OptionIndexButton` to `showSection`, which hides the panels and binds the
 * matching ones. The buttons carry positions in `options_`, so that list must keep its order until
 * the next `bind`. Alongside this, the coordinate fields are refreshed each frame and typed values
 * move the section.
 */
#include "ui/ObjectInspectorPanel.h"

#include "engine/ui/Button.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/runtime/MapOrigin.h"
#include "editor/TextSign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "environment/traffic/TrafficLightGroup.h"
#include "ui/OptionChoicePanels.h"
#include "ui/traffic/TrafficLightPanels.h"
#include "world/objects/Variants.h"
#include "world/sections/WorldSection.h"

namespace {

// These strings complete the resource path of the section buttons, so changing one here needs a
// template of the same name.
const char* iconName(OptionIcon icon) {
    switch (icon) {
        case OptionIcon::Material: return "Material";
        case OptionIcon::Semaphore: return "Semaphore";
        case OptionIcon::Object: return "Object";
        case OptionIcon::Text: return "Text";
        case OptionIcon::Wall: return "Wall";
        case OptionIcon::Roof: return "Roof";
        case OptionIcon::Door: return "Door";
        case OptionIcon::Window: return "Window";
        case OptionIcon::Floor: return "Floor";
        default: return "None";
    }
}

void show(engine::GameObject* g, bool on) {
    if (g) g->setActive(on);
}

}  // namespace

// ---- section buttons ----

void OptionIndexButton::bind(ObjectInspectorPanel* inspector, EditorObjectOption*, int index) {
    inspector_ = inspector;
    // A position in `options_`, or -1 for the "Random" button.
    index_ = index;
}

void OptionIndexButton::awake() {
    if (auto* b = getComponent<engine::Button>()) {
        engine::Ref<OptionIndexButton> self(this);
        // The index is read at the press, so the listener can be added before `bind` has set it.
        b->onClick.addListener([self] {
            if (OptionIndexButton* o = self.get()) o->press();
        });
    }
}

void OptionIndexButton::press() {
    if (ObjectInspectorPanel* p = inspector_.get()) p->showSection(index_);
}

// ---- text sign panel ----

TextSign* TextSignOptionsPanel::sign() const { return dynamic_cast<TextSign*>(sign_.get()); }

void TextSignOptionsPanel::bind(TextSign* s) {
    sign_ = s;
    if (!s) return;
    // Copied first, so the slider gets the sign's own size even if setting the limits should
    // change it through `setSize`.
    const std::int32_t size = s->fontSize;
    if (auto* t = nameText.get()) t->setText(s->showName);
    // Filled in without notifying, so showing a sign does not count as editing it.
    if (auto* f = input.get()) f->setTextWithoutNotify(s->str);
    if (auto* sl = slider.get()) {
        sl->setMinValue(s->sizeMin);
        sl->setMaxValue(s->sizeMax);
        sl->setValueWithoutNotify(float(size));  // -1 lands on the minimum
    }
}

void TextSignOptionsPanel::setText(const std::string& text) {
    if (TextSign* s = sign()) {
        s->str = text;
        s->apply();
    }
}

void TextSignOptionsPanel::setSize(float size) {
    if (TextSign* s = sign()) {
        // Rounds to the nearest whole size, halves upwards for positive values: 12.5 becomes 13.
        s->fontSize = static_cast<std::int32_t>(std::lround(size));
        s->apply();
    }
}

// ---- inspector ----

WorldSection* ObjectInspectorPanel::element() const { return dynamic_cast<WorldSection*>(element_.get()); }

void ObjectInspectorPanel::bind(WorldSection* e) {
    element_ = e;
    options_.clear();
    sectionNames_.clear();
    if (e)
        for (EditorObjectOption* o : e->gameObject()->getComponentsInChildren<EditorObjectOption>(false)) options_.emplace_back(o);
    // The loop walks a copy of the child list, because `destroyImmediate` takes children out of
    // the real one as it goes.
    if (engine::GameObject* view = sectionsView.get())
        for (engine::Transform* child : std::vector<engine::Transform*>(view->transform()->children()))
            engine::destroyImmediate(child->gameObject());
    // Starts at -1 for the "Random" button, which has no option behind it. Options without an icon
    // get no button but still use up an index: Wall, None, Door gives buttons with -1, 0 and 2.
    for (int a = -1; a < int(options_.size()); ++a) {
        EditorObjectOption* o = a < 0 ? nullptr : options_[std::size_t(a)].get();
        if (a >= 0 && (!o || o->getIcon() == OptionIcon::None)) continue;
        const std::string name = a < 0 ? "Random" : iconName(o->getIcon());
        sectionNames_.push_back(name);
        engine::GameObject* view = sectionsView.get();
        // The name is already recorded, so `sectionNames_` is complete even without a view or a
        // template.
        if (!view) continue;
        auto* tpl = engine::Resources::load<engine::GameObject>(sectionButtonPrefix + name);
        if (!tpl) {
            engine::Log::error("No section button ", sectionButtonPrefix, name);
            continue;
        }
        engine::GameObject* b = engine::instantiate(tpl, view->transform());
        OptionIndexButton* button = b->getComponent<OptionIndexButton>();
        if (!button) button = b->addComponent<OptionIndexButton>();
        button->bind(this, o, a);
        b->setActive(true);
    }
    // With no options this just closes the panels.
    showSection(0);
    refreshCoordinates();
}

void ObjectInspectorPanel::showSection(int index) {
    show(materialsUI.get(), false);
    show(semaphoresUI.get(), false);
    show(setsUI.get(), false);
    show(textUI ? textUI->gameObject() : nullptr, false);
    // -2 means no section, -1 that "Random" was pressed last, and 0 or more is the open option's
    // index.
    shown_ = -2;
    // Randomizes the options that have no button too, and leaves the panels closed.
    if (index == -1) {
        for (const auto& o : options_)
            if (o) o->randomize();
        shown_ = -1;
        return;
    }
    // An option may have been destroyed since `bind`; its slot stays, so the other indices still
    // hold.
    if (index < 0 || index >= int(options_.size()) || !options_[std::size_t(index)]) return;
    shown_ = index;
    EditorObjectOption* o = options_[std::size_t(index)].get();
    // The four tests are independent, not a chain: an option that is of two of these types opens
    // both panels.
    if (auto* material = dynamic_cast<MaterialVariantObject*>(o); material && materialsUI) {
        show(materialsUI.get(), true);
        if (auto* panel = materialsUI->getComponentInChildren<MaterialSelectPanel>(true)) panel->bind(material);
    }
    if (auto* variant = dynamic_cast<VariantObject*>(o); variant && setsUI) {
        show(setsUI.get(), true);
        if (auto* panel = setsUI->getComponentInChildren<ObjectOptionsPanel>(true)) panel->bind(variant);
    }
    if (auto* group = dynamic_cast<TrafficLightGroup*>(o); group && semaphoresUI) {
        show(semaphoresUI.get(), true);
        if (auto* panel = semaphoresUI->getComponentInChildren<TrafficLightOptionsPanel>(true)) panel->show(group);
    }
    if (auto* sign = dynamic_cast<TextSign*>(o); sign && textUI) {
        show(textUI->gameObject(), true);
        textUI->bind(sign);
    }
}

std::string ObjectInspectorPanel::formatCoordinate(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    // `snprintf` follows the C locale and may write "12,3" for 12.34. The dot is restored because
    // `from_chars` in `setCoordinate` reads no comma.
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

void ObjectInspectorPanel::refreshCoordinates() {
    WorldSection* e = element();
    if (!e) return;
    const engine::Vector3D p = MapOrigin::localToWorld(e->transform()->position());
    const double v[3] = {p.x, p.y, p.z};
    // A field being typed in is left alone, or the refresh each frame would overwrite the
    // half-typed number.
    engine::InputField* fields[3] = {xInput.get(), yInput.get(), zInput.get()};
    for (int i = 0; i < 3; ++i)
        if (fields[i] && !fields[i]->isFocused()) fields[i]->setTextWithoutNotify(formatCoordinate(v[i]));
}

void ObjectInspectorPanel::setCoordinate(int axis, const std::string& text) {
    WorldSection* e = element();
    if (!e || axis < 0 || axis > 2) return;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one finite number: "12.5" passes, while an empty text, "12.5m", "+3",
    // "inf" and a value too large for a double leave the section where it is.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return;
    // The other two axes come from the current position, not from their fields, which show only
    // one decimal.
    engine::Vector3D p = MapOrigin::localToWorld(e->transform()->position());
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = value;
    e->beginMove();
    // Moves by a difference in local space. If the map origin lies at x 1000 and the section at
    // local 5, typing 1010 gives local 10 and a move of 5.
    e->moveElementBy(MapOrigin::worldToLocal(p) - e->transform()->position());
}

void ObjectInspectorPanel::update() {
    if (!element_) return;
    // Repeated each frame, so the fields follow the section however it is moved.
    refreshCoordinates();
}
