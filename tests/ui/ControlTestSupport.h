#pragma once
// What the tests of the on-screen controls, the controls menu and the tutorial highlight share: a
// tutorial that records the events it hears, a probe that reads virtual input values in the middle of
// a frame, and a world with the settings, the input manager, a canvas and an event system.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/tutorial/TutorialHost.h"
#include "core/tutorial/TutorialStep.h"
#include "core/input/InputManager.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIFactory.h"
#include "tests/core/input/InputTestWorld.h"
#include "tests/support/UiDriver.h"

namespace test {

// A step list that advances on its `wait` events and writes down every event it hears.
class RecordingTutorial : public engine::Cloneable<RecordingTutorial>, public TutorialHost {
public:
    const char* typeName() const override { return "RecordingTutorial"; }
    std::vector<TutorialStep> steps;
    int actual = -1;
    std::vector<std::string> events;

    void awake() override { claimHost(); }
    void onDestroy() override { releaseHost(); }
    void notifyEvent(std::string_view name) override {
        events.emplace_back(name);
        const TutorialStep* step = getCurrentStep();
        if (step && step->wait == name) actual = actual + 1 >= int(steps.size()) ? -1 : actual + 1;
    }
    const TutorialStep* getCurrentStep() const override {
        return actual >= 0 && actual < int(steps.size()) ? &steps[size_t(actual)] : nullptr;
    }
    int count(std::string_view name) const { return int(std::count(events.begin(), events.end(), name)); }
};

// Reads the virtual value of `name` in its update, after the event system of the frame has run
// (make it after the event system): what a reader of that frame sees.
class AxisProbe : public engine::Cloneable<AxisProbe> {
public:
    const char* typeName() const override { return "AxisProbe"; }
    std::string name;
    std::vector<float> seen;
    void update() override {
        seen.push_back(InputManager::instance ? InputManager::instance->keyMap().virtualValue(name) : -1.0f);
    }
    float last() const { return seen.empty() ? -1.0f : seen.back(); }
};

// The settings (from the built-in defaults), the input manager, a 1280 x 720 overlay canvas of scale
// 1 named "Canvas" and an event system.
class ControlWorld {
public:
    ControlWorld() {
        engine::Screen::setResolution(1280, 720, false);
        canvas = engine::UIFactory::createCanvas("Canvas");
        canvas->getComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        t.w.create("EventSystem")->addComponent<engine::EventSystem>();
        t.w.step();
    }

    float virtualValue(std::string_view name) { return t.input->keyMap().virtualValue(name); }
    void step(int n = 1) { t.w.step(n); }

    InputTestWorld t{true};
    UiDriver ui{t.w};
    engine::Canvas* canvas = nullptr;
};

}  // namespace test
