/*
 * Fixture for UI tests: SetUp fixes the resolution, builds the canvas and event system in the
 * test's own world, then steps once so the canvas is laid out before the test body runs. The
 * helpers attach to that canvas unless given a parent, so they can be used only after SetUp.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiDriver.h"

// A headless world with a 1280 x 720 overlay canvas (scale 1) named "Canvas" and an event system.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::setResolution(1280, 720, false);
        canvas = engine::UIFactory::createCanvas("Canvas");
        canvas->getComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        w.create("EventSystem")->addComponent<engine::EventSystem>();
        w.step();
    }
    // The resolution is static state that outlives the fixture, so a test that changes it must not
    // pass it on to the next.
    void TearDown() override { engine::Screen::setResolution(1280, 720, false); }

    engine::RectTransform* node(const char* name, engine::Vector2 size, engine::Transform* parent = nullptr) {
        return engine::UIFactory::createNode(parent ? parent : canvas->transform(), name, size);
    }
    engine::Image* image(const char* name, engine::Vector2 pos, engine::Vector2 size, engine::Transform* parent = nullptr) {
        auto* img = engine::UIFactory::createImage(parent ? parent : canvas->transform(), name, engine::Color::white(), size);
        img->rectTransform()->setAnchoredPosition(pos);
        return img;
    }

    test::TestWorld w;
    // Built from w, so it must stay declared after it.
    test::UiDriver ui{w};
    engine::Canvas* canvas = nullptr;
};
