/*
 * Drives the controls menu the way a player does, with clicks, key presses and the mouse wheel,
 * and compares what the rows show with what the input manager and the settings store hold. SetUp
 * builds a canvas with an options menu and the controls menu and opens the latter through a
 * navigator. The tests then address objects by path and step a frame after input, since clicks,
 * captures and layout take effect as frames run. A change is usually checked in three places: the
 * text on screen, the stored setting and the live binding.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/input/InputContent.h"
#include "ui/ControlsMenu.h"
#include "ui/InputGroupPanel.h"
#include "ui/InputTypeItem.h"
#include "ui/ControlsMenu.h"
#include "ui/MenuNavigator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/FileSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/ui/ControlTestSupport.h"
#include "ui/KeyBindingRow.h"

using engine::KeyCode;

namespace {

// The path follows from the names given in SetUp; renaming the menu there breaks the lookups built
// on it.
const char* const kMenu = "Canvas/ControlsMenu";
const char* const kList = "Canvas/ControlsMenu/Scroll/Viewport/Content";

// The controls menu under the canvas, opened through the navigator link as the options menu would.
class ControlsMenuTest : public ::testing::Test, public test::ControlWorld {
protected:
    // Order matters here: the content is registered before the menu template is loaded from it,
    // and both menus exist before the navigator that lists them.
    void SetUp() override {
        registerInputContent();
        engine::GameObject* options = engine::UIFactory::createNode(canvas->transform(), "OptionsMenu")->gameObject();
        options->setActive(false);
        engine::GameObject* tpl = engine::Resources::load<engine::GameObject>("Menus/ControlsMenu");
        ASSERT_NE(tpl, nullptr);
        engine::GameObject* menu = engine::instantiate(tpl, canvas->transform());
        menu->setName("ControlsMenu");
        menu->setActive(false);
        // A navigator of these two menus.
        engine::GameObject* n = engine::GameObject::create("Navigator");
        // Inactive while the menus are assigned, so the navigator starts with its list complete.
        n->setActive(false);
        navigator = n->addComponent<MenuNavigator>();
        navigator->menus = {options, menu};
        n->setActive(true);
        step();
        go("ControlsMenu");
    }
    // Does nothing but step when no navigator exists. The step lets the newly opened menu start up
    // and lay itself out before a test looks at it.
    void go(const std::string& name) {
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(name);
        step();
    }

    static std::string row(const std::string& group, const std::string& binding) {
        return std::string(kList) + "/" + group + "/Inputs/" + binding;
    }
    // A missing object yields a readable marker with its path instead of a crash, so the failed
    // comparison says which lookup went wrong.
    static std::string text(const std::string& path) {
        engine::GameObject* go = test::UiDriver::find(path);
        auto* t = go ? go->transform()->find("Text") : nullptr;
        return t ? t->gameObject()->getComponent<engine::Text>()->text() : "<missing " + path + ">";
    }
    static InputGroupPanel* panel(const std::string& group) {
        engine::GameObject* go = test::UiDriver::find(std::string(kList) + "/" + group);
        return go ? go->getComponent<InputGroupPanel>() : nullptr;
    }
    // Hidden objects count as not found: after Back the menu can still be fetched with a search
    // that includes inactive objects, yet shown reports false for it.
    static bool shown(const std::string& path) { return test::UiDriver::find(path) != nullptr; }
    // Turns the mouse wheel over the list until the object is well inside the list's view.
    void scrollTo(const std::string& path) {
        // The wheel acts on what is under the pointer, so the mouse first goes to the middle of
        // the 1280 x 720 screen, over the list. The position is measured anew after each notch, a
        // target at y <= 100 turns the wheel by -1 and one at y >= 600 by +1, and after 200 tries
        // the helper reports a failure.
        t.in().moveMouse({640, 360});
        step();
        for (int i = 0; i < 200; ++i) {
            float y = test::UiDriver::screenCentre(test::UiDriver::find(path)).y;
            if (y > 100 && y < 600) return;
            t.in().scroll({0, y <= 100 ? -1.0f : 1.0f});
            step();
        }
        ADD_FAILURE() << "cannot scroll to " << path;
    }

    MenuNavigator* navigator = nullptr;
};

TEST_F(ControlsMenuTest, ListsTheGroupBlocksThenTheLooseKeys) {
    engine::GameObject* list = test::UiDriver::find(kList);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (auto* c : list->transform()->children()) names.push_back(c->gameObject()->name());
    // Stops the test here if the list is too short, since the lines below index into names.
    ASSERT_GE(names.size(), 3u + t.input->inputs.size());
    EXPECT_EQ(names[0], "Steering");
    EXPECT_EQ(names[1], "Pedals");
    EXPECT_EQ(names[2], "Camera");
    EXPECT_EQ(names[3], "Vertical+");
    EXPECT_EQ(names.back(), "Click");
    // Names and keys as the default settings bind them; the positive half of "Steer" turns left.
    auto* name = test::UiDriver::find(row("Steering", "Steer+") + "/Name")->getComponent<engine::Text>();
    EXPECT_EQ(name->text(), "Steer left");
    EXPECT_EQ(text(row("Steering", "Steer+") + "/Primary"), "A");
    EXPECT_EQ(text(row("Steering", "Steer+") + "/Secondary"), "Joystick Axis 1 (-)");
    EXPECT_EQ(text(std::string(kList) + "/Horn/Primary"), "H");
    // One type item per type of the group.
    EXPECT_TRUE(shown(std::string(kList) + "/Steering/Types/Type2"));
    // The pedals have fewer types than the steering, so their block must not get a third item.
    EXPECT_FALSE(shown(std::string(kList) + "/Pedals/Types/Type2"));

    ASSERT_TRUE(ui.click(std::string(kMenu) + "/Back"));
    EXPECT_EQ(navigator->actual, "OptionsMenu");
    EXPECT_FALSE(shown(kMenu));
    // Without a navigator the request is logged and dropped.
    ControlsMenu* controls = engine::findObjectOfType<ControlsMenu>(true);
    ASSERT_NE(controls, nullptr);
    // Destroyed at once and not at the end of the frame, because close runs on the next line and
    // must already find no navigator.
    engine::destroyImmediate(navigator->gameObject());
    controls->close();
    EXPECT_TRUE(t.w.logContains("No menu navigator to open OptionsMenu"));
}

TEST_F(ControlsMenuTest, ARowCapturesTheNextKeyStoresItAndKeepsItAcrossARestart) {
    const std::string primary = row("Steering", "Steer+") + "/Primary";
    ASSERT_TRUE(ui.click(primary));
    // The dots stand in the slot for as long as it waits for a key.
    EXPECT_EQ(text(primary), "...");
    EXPECT_TRUE(t.input->isAssigningKey());
    step();  // a frame with nothing pressed: the capture listens
    t.in().pressKey(KeyCode::K);
    step(2);
    EXPECT_EQ(text(primary), "K");
    EXPECT_EQ(text(row("Steering", "Steer+") + "/Secondary"), "Joystick Axis 1 (-)") << "the other slot keeps its key";
    // The settings key is made of the axis, the half and the slot, so the four slots of an axis
    // are stored apart from each other.
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Positive_Primary_Key", ""), "K");
    EXPECT_FLOAT_EQ(t.input->getAxis("Steer"), 1.0f) << "K steers at once";
    t.in().releaseKey(KeyCode::K);
    step();

    // Escape clears the secondary slot of a button.
    const std::string hornSecondary = std::string(kList) + "/Horn/Secondary";
    // The loose keys come after the group blocks, so this row has to be brought into view before a
    // click can reach it.
    scrollTo(hornSecondary);
    ASSERT_TRUE(ui.click(hornSecondary));
    step();
    t.in().tapKey(KeyCode::Escape);
    step(2);
    EXPECT_EQ(text(hornSecondary), "None");
    EXPECT_EQ(text(std::string(kList) + "/Horn/Primary"), "H");

    // The file holds the new keys once the store has written it; a restart reads them back.
    ASSERT_TRUE(t.settings->save());
    auto file = engine::FileSystem::readAllText(t.settings->filePath());
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("InputAxis_Steer_Positive_Primary_Key:s = K\n"), std::string::npos);
    // A cleared slot is written out as None and not left out of the file, and the restart reads
    // that back as an unbound slot.
    EXPECT_NE(file->find("InputButton_Horn_Secondary_Key:s = None\n"), std::string::npos);
    t.restart();
    EXPECT_EQ(t.input->findAxisBinding("Steer").positive->primary()->text(), "K");
    EXPECT_EQ(t.input->findButtonBinding("Horn").secondary()->text(), "None");
    // The rows show what the restarted game reads.
    auto* r = test::UiDriver::find(row("Steering", "Steer+"))->getComponent<KeyBindingRow>();
    // The row keeps the text it last showed, so it is told to read the bindings again; otherwise
    // the check would say nothing about the restarted manager.
    r->refreshKeys();
    EXPECT_EQ(text(primary), "K");
}

TEST_F(ControlsMenuTest, HidingTheMenuEndsACaptureWithoutAChange) {
    const std::string primary = row("Pedals", "Thrust+") + "/Primary";
    ASSERT_TRUE(ui.click(primary));
    EXPECT_TRUE(t.input->keyCapture().isCapturing());
    go("OptionsMenu");
    EXPECT_FALSE(t.input->keyCapture().isCapturing());
    // Pressed after the capture has ended, so the key must not reach the slot: on return it still
    // shows its default W.
    t.in().pressKey(KeyCode::K);
    step();
    t.in().releaseKey(KeyCode::K);
    go("ControlsMenu");
    EXPECT_EQ(text(primary), "W");
}

TEST_F(ControlsMenuTest, TypeItemsSwitchTheGroupAndItsTuning) {
    InputGroupPanel* steering = panel("Steering");
    ASSERT_NE(steering, nullptr);
    InputGroup* group = t.input->findInputGroup("Steering");
    const std::string types = std::string(kList) + "/Steering/Types/";
    EXPECT_TRUE(shown(types + "Type0/Selected"));
    EXPECT_FALSE(shown(types + "Type2/Selected"));
    // Kept as the reference for the height with key rows, which the later checks compare against.
    float keysHeight = engine::RectTransform::of(steering->gameObject())->rect().height;
    EXPECT_TRUE(shown(row("Steering", "Steer-")));

    // The wheel: no keys, sensitivity only.
    ASSERT_TRUE(ui.click(types + "Type2"));
    EXPECT_EQ(group->type(), 2);
    EXPECT_EQ(t.settings->getInt("InputGroup_Steering_Type", -1), 2);
    EXPECT_TRUE(shown(types + "Type2/Selected"));
    EXPECT_FALSE(shown(types + "Type0/Selected"));
    EXPECT_FALSE(shown(std::string(kList) + "/Steering/Inputs"));
    EXPECT_TRUE(shown(std::string(kList) + "/Steering/Sensitivity"));
    EXPECT_FALSE(shown(std::string(kList) + "/Steering/Speed"));
    EXPECT_FALSE(shown(std::string(kList) + "/Steering/Deadzone"));
    EXPECT_LT(engine::RectTransform::of(steering->gameObject())->rect().height, keysHeight);
    // Opening a type with nothing stored writes its defaults.
    EXPECT_TRUE(t.settings->hasKey("InputGroup_Steering_2_Sensitivity"));

    // A slider writes all three values of the current type.
    steering->sensitivitySlider->setValue(2.0f);
    EXPECT_FLOAT_EQ(t.settings->getFloat("InputGroup_Steering_2_Sensitivity", 0), 2.0f);
    EXPECT_FLOAT_EQ(t.input->findAxisBinding("Steer").sensitivity, 2.0f);
    EXPECT_FLOAT_EQ(t.settings->getFloat("InputGroup_Steering_0_Sensitivity", 0), 1.0f);

    // Back to the keys: their own values come back; the wheel's stay stored.
    ASSERT_TRUE(ui.click(types + "Type0"));
    EXPECT_FLOAT_EQ(steering->sensitivitySlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(t.input->findAxisBinding("Steer").sensitivity, 1.0f);
    EXPECT_TRUE(shown(row("Steering", "Steer-")));
    ASSERT_TRUE(ui.click(types + "Type2"));
    EXPECT_FLOAT_EQ(steering->sensitivitySlider->value(), 2.0f);

    // The block's height follows within the handler, before the frame's layout pass.
    float wheelHeight = engine::RectTransform::of(steering->gameObject())->rect().height;
    // Calls the item directly and without a step in between, so the height is read in the same
    // frame in which the type changed.
    test::UiDriver::find(types + "Type0")->getComponent<InputTypeItem>()->press();
    EXPECT_FLOAT_EQ(engine::RectTransform::of(steering->gameObject())->rect().height, keysHeight);
    // Makes sure the equality above means something: if both types had the same height it would
    // hold without any update.
    EXPECT_GT(keysHeight, wheelHeight);
}

}  // namespace
