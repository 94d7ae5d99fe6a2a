#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

// A section button of the workshop menu: opens the panel of one mod of the selected point.
class WorkshopSectionButton : public engine::Cloneable<WorkshopSectionButton> {
public:
    const char* typeName() const override { return "WorkshopSectionButton"; }

    engine::Ref<engine::Button> button;

    void setSection(int index) { section_ = index; }
    int section() const { return section_; }
    void press();

    void awake() override;

private:
    int section_ = 0;
};
