#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class TrafficLightGroup;
class TrafficLightPhase;
class TrafficLightOptionsPanel;
namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

// One light of a traffic-light group in the inspector: its letter ("A", "B", ...), its turn and its
// green time; an edit goes into the light and the group and the group's timings are worked out anew.
class TrafficLightPhaseRow : public engine::Cloneable<TrafficLightPhaseRow> {
public:
    const char* typeName() const override { return "TrafficLightPhaseRow"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::InputField> orderInput, greenInput;

    void show(TrafficLightPhase* phase, int index);
    // The fields' handler: text that is no number counts as 0.
    void set();
    TrafficLightPhase* phase() const;
    int index() const { return index_; }

    void awake() override;

private:
    engine::Ref<engine::Component> phase_;
    int index_ = -1;
};

// The inspector's panel of a traffic-light group: the group's yellow time and a row per light below
// the group (inactive ones too), in hierarchy order. Lives with the inspector (its `semaphoresUI`).
class TrafficLightOptionsPanel : public engine::Cloneable<TrafficLightOptionsPanel> {
public:
    const char* typeName() const override { return "TrafficLightOptionsPanel"; }

    engine::Ref<engine::InputField> input;
    engine::Ref<engine::GameObject> view;
    engine::Ref<TrafficLightPhaseRow> baseItem;

    void show(TrafficLightGroup* group);
    // The yellow field's handler: text that is no number changes nothing.
    void set();
    TrafficLightGroup* group() const;

    void awake() override;

private:
    engine::Ref<engine::Component> group_;
};
