#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off control: a click flips `isOn` and raises `onValueChanged`; `graphic` (the check mark) is
// shown while on. In a group, turning one on turns the others off.
class Toggle : public Cloneable<Toggle, Selectable>, public PointerClickHandler {
public:
    const char* typeName() const override { return "Toggle"; }

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    Event<bool> onValueChanged;
    Graphic* graphic() const;
    void setGraphic(Graphic* g);
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* g);

    void onPointerClick(PointerEventData& e) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
