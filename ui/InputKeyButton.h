#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

// An on-screen key that drives a named input (a button such as "Horn", or an axis half such as
// "Thrust+") through the input manager's virtual values. Tap mode (`click`): a tap gives 1 for the
// rest of the frame it happens in (0 when the button already reads pressed). Hold mode: 1 from the
// press until the finger lifts or slides off. Held for over 2 seconds, it tells the tutorial
// `tutorialTrigger` every frame. Tap mode is for buttons: it asks the button of `key` whether it reads
// pressed, which an axis half does not have.
class InputKeyButton : public engine::Cloneable<InputKeyButton>,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerExitHandler,
                       public engine::PointerClickHandler {
public:
    const char* typeName() const override { return "InputKeyButton"; }

    static constexpr float tutorialSeconds = 2.0f;

    bool click = true;
    std::string key;
    std::string tutorialTrigger;

    bool held() const { return held_; }
    float heldTime() const { return heldTime_; }

    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onPointerExit(engine::PointerEventData& e) override;
    void onPointerClick(engine::PointerEventData& e) override;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    void send(float value);

    bool held_ = false;
    float heldTime_ = 0.0f;
};
