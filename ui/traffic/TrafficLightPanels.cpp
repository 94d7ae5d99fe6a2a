/*
 * Fills the inspector's fields from a traffic-light group and carries edits back into it. Showing
 * a group clears the old rows and clones the template once per light, each clone holding one
 * light. On waking, row and panel hook their input fields to their own set(), which parses the
 * text, stores the values and has the group work out its timings. Fields are filled without
 * notifying, so showing a value never counts as an edit.
 */
#include "ui/traffic/TrafficLightPanels.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "environment/traffic/TrafficLightGroup.h"

namespace {

// True only when the whole text is one number: "12" passes, while "", " 12" and "12s" fail. On
// "12s" the 12 is already written to out, so a caller must not use out after a failure.
template <class T>
bool parse(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "20", "2.5": as short as the value allows.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The listener holds a Ref instead of the bare pointer, so an edit that arrives once the owner is
// gone does nothing.
template <class C>
void onEdit(const engine::Ref<engine::InputField>& field, C* owner) {
    if (!field) return;
    engine::Ref<C> self(owner);
    field->onEndEdit.addListener([self](const std::string&) {
        if (C* c = self.get()) c->set();
    });
}

}  // namespace

// ---- row ----

void TrafficLightPhaseRow::awake() {
    onEdit(orderInput, this);
    onEdit(greenInput, this);
}

TrafficLightPhase* TrafficLightPhaseRow::phase() const { return dynamic_cast<TrafficLightPhase*>(phase_.get()); }

void TrafficLightPhaseRow::show(TrafficLightPhase* p, int index) {
    phase_ = p;
    index_ = index;
    if (!p) return;
    if (engine::Text* t = nameText.get()) t->setText(std::string(1, static_cast<char>('A' + index)));
    if (engine::InputField* f = orderInput.get()) f->setTextWithoutNotify(std::to_string(p->order));
    if (engine::InputField* f = greenInput.get()) f->setTextWithoutNotify(number(p->green));
}

void TrafficLightPhaseRow::set() {
    TrafficLightPhase* p = phase();
    if (!p) return;
    int order = 0;
    float green = 0.0f;
    if (engine::InputField* f = orderInput.get(); !f || !parse(f->text(), order)) order = 0;
    // The finite check is needed because from_chars also reads "inf" and "nan" as valid floats.
    if (engine::InputField* f = greenInput.get(); !f || !parse(f->text(), green) || !std::isfinite(green)) green = 0.0f;
    p->order = order;
    p->green = green;
    TrafficLightGroup* group = p->gameObject()->getComponentInParent<TrafficLightGroup>(true);
    if (!group) return;
    // The group stores its lights by their place among its active lights; an inactive light keeps
    // its values on its own phase only.
    const std::vector<TrafficLightPhase*> lights = group->lights();
    // The search goes by pointer, not by the row's index, which counts inactive lights too: if the
    // first of two lights is inactive, the second is lettered "B" but sits at place 0 here.
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (lights[i] == p) {
            group->orders[i] = order;
            group->greens[i] = green;
        }
    group->applyTimings();
}

// ---- panel ----

void TrafficLightOptionsPanel::awake() { onEdit(input, this); }

TrafficLightGroup* TrafficLightOptionsPanel::group() const { return dynamic_cast<TrafficLightGroup*>(group_.get()); }

// Null empties the row list and leaves the yellow field as it was.
void TrafficLightOptionsPanel::show(TrafficLightGroup* g) {
    group_ = g;
    engine::GameObject* rows = view.get();
    if (rows) {
        const std::vector<engine::Transform*> children = rows->transform()->children();  // destroying edits the list
        for (engine::Transform* c : children) engine::destroyImmediate(c->gameObject());
    }
    if (!g) return;
    // Filled before the check for rows and template, so the yellow time shows even where no rows
    // can be built.
    if (engine::InputField* f = input.get()) f->setTextWithoutNotify(number(g->yellow));
    const TrafficLightPhaseRow* tpl = baseItem.get();
    if (!rows || !tpl) return;
    int index = 0;
    for (TrafficLightPhase* phase : g->gameObject()->getComponentsInChildren<TrafficLightPhase>(true)) {
        engine::GameObject* row = engine::instantiate(tpl->gameObject(), rows->transform());
        if (auto* r = row->getComponent<TrafficLightPhaseRow>()) r->show(phase, index);
        row->setActive(true);
        ++index;
    }
    if (auto* rt = rows->getComponent<engine::RectTransform>()) engine::LayoutRebuilder::forceRebuildLayoutImmediate(rt);
}

// Rejected text stays in the field while the group keeps its yellow time; the stored value appears
// again at the next show().
void TrafficLightOptionsPanel::set() {
    TrafficLightGroup* g = group();
    engine::InputField* f = input.get();
    if (!g || !f) return;
    float yellow = 0.0f;
    if (!parse(f->text(), yellow) || !std::isfinite(yellow)) return;
    g->yellow = yellow;
    g->applyTimings();
}
