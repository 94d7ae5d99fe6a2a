/*
 * Exercises the on-screen keys, the view switch and the key binding rows with scripted mouse and
 * keyboard input. Key buttons feed a named virtual input, which is read back either directly or by
 * a probe component running inside the frame. Rows start a key capture, and the following key
 * press is then checked in the row's text and in the saved settings. Many checks depend on how
 * many frames lie between an action and its result, so the step calls are part of what is tested.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/FileSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/ui/ControlTestSupport.h"
#include "ui/InputKeyButton.h"
#include "ui/InputTypeViewSwitch.h"
#include "ui/KeyBindingRow.h"

using engine::KeyCode;

namespace {

// Adds builders for key buttons and binding rows to the shared control world, so that a test needs
// no full menu around them.
class OnScreenKeysTest : public ::testing::Test, public test::ControlWorld {
protected:
    // The name serves twice: it is the object's name in a click path such as Canvas/Lights, and
    // with "Held" added it is the tutorial trigger, so "Gas" reports "GasHeld". With tap set the
    // button gives a single pulse, otherwise it holds its value while pressed.
    InputKeyButton* keyButton(const char* name, const char* input, bool tap) {
        engine::Image* img = engine::UIFactory::createImage(canvas->transform(), name, {1, 1, 1, 1}, {120, 80});
        auto* k = img->gameObject()->addComponent<InputKeyButton>();
        k->key = input;
        k->click = tap;
        k->tutorialTrigger = std::string(name) + "Held";
        return k;
    }
    // A row with its three texts, not under any menu.
    KeyBindingRow* row(const Input& input) {
        engine::RectTransform* node = engine::UIFactory::createNode(canvas->transform(), "Row", {600, 40});
        // The row is built while inactive, so its three texts and its input are in place when it
        // is enabled for the first time.
        node->gameObject()->setActive(false);
        auto* r = node->gameObject()->addComponent<KeyBindingRow>();
        r->nameText = engine::UIFactory::createText(node->transform(), "Name", "");
        r->primaryKeyText = engine::UIFactory::createText(node->transform(), "Primary", "");
        r->secondaryKeyText = engine::UIFactory::createText(node->transform(), "Secondary", "");
        r->setInput(input);
        node->gameObject()->setActive(true);
        return r;
    }
};

TEST_F(OnScreenKeysTest, TapKeyGivesOneForTheFrameOfTheTapOnly) {
    keyButton("Lights", "Light", true);
    // The pulse is already gone when a step returns, so a test reading the value from outside
    // could not see it. The probe records what a component reads during the frame.
    auto* probe = t.w.create("Probe")->addComponent<test::AxisProbe>();
    probe->name = "Light";
    step();
    // Readings from before the tap are dropped, so the count below covers the tap alone.
    probe->seen.clear();
    ASSERT_TRUE(ui.click("Canvas/Lights"));
    step();
    int ones = int(std::count(probe->seen.begin(), probe->seen.end(), 1.0f));
    EXPECT_EQ(ones, 1) << "read by a component of that frame";
    EXPECT_EQ(virtualValue("Light"), 0.0f) << "gone by the end of the frame";
    EXPECT_TRUE(t.input->getButtonReleased("Light")) << "the release is seen in the next frame";
}

TEST_F(OnScreenKeysTest, HoldKeyLetsGoWhenTheFingerSlidesOffButTimesTheHoldUntilRelease) {
    InputKeyButton* k = keyButton("Gas", "Thrust+", false);
    auto* tutorial = t.w.create("Tutorial")->addComponent<test::RecordingTutorial>();
    step();
    engine::Vector2 c = test::UiDriver::screenCentre(k->gameObject());
    t.in().moveMouse(c);
    step();
    t.in().pressMouseButton(0);
    step();
    EXPECT_EQ(virtualValue("Thrust+"), 1.0f);
    EXPECT_TRUE(k->held());
    t.w.stepSeconds(1.0);
    EXPECT_EQ(tutorial->count("GasHeld"), 0);
    // Off the key: no value, the press goes on.
    t.in().moveMouse({10, 10});
    step();
    EXPECT_EQ(virtualValue("Thrust+"), 0.0f);
    EXPECT_TRUE(k->held());
    // One second was spent on the key and 1.2 follow off it, together past the 2 second mark. Had
    // sliding off restarted the timer, 1.2 seconds would not be enough and no trigger would
    // arrive.
    t.w.stepSeconds(1.2);
    EXPECT_GT(tutorial->count("GasHeld"), 1) << "every frame past 2 seconds";
    t.in().releaseMouseButton(0);
    step(2);
    EXPECT_FALSE(k->held());
    EXPECT_EQ(k->heldTime(), 0.0f);
    // A key hidden while held lets go.
    t.in().moveMouse(c);
    step();
    t.in().pressMouseButton(0);
    step();
    EXPECT_EQ(virtualValue("Thrust+"), 1.0f);
    // There is no step after this, so the value has to drop as part of the deactivation itself.
    // The mouse button is still down at this point and is released only afterwards.
    k->gameObject()->setActive(false);
    EXPECT_EQ(virtualValue("Thrust+"), 0.0f);
    EXPECT_FALSE(k->held());
    t.in().releaseMouseButton(0);
    step();
}

TEST_F(OnScreenKeysTest, ViewSwitchShowsTheViewOfTheGroupsType) {
    engine::GameObject* views[3];
    for (int i = 0; i < 3; ++i) views[i] = t.w.create("View" + std::to_string(i));
    auto* s = t.w.create("Switch")->addComponent<InputTypeViewSwitch>();
    s->groupName = "Steering";
    // A view's position in the list is the input type it belongs to. The null entry leaves type 1
    // without a view, and views[1] is created but never listed, so the switch must not touch it.
    s->view = {views[0], nullptr, views[2]};
    step();
    EXPECT_TRUE(views[0]->activeSelf());
    EXPECT_TRUE(views[1]->activeSelf()) << "not in the list: left alone";
    EXPECT_FALSE(views[2]->activeSelf());
    t.input->findInputGroup("Steering")->setType(2);
    step();
    EXPECT_FALSE(views[0]->activeSelf());
    EXPECT_TRUE(views[2]->activeSelf());
    // Type 1 leads to the null entry: the other views are hidden and nothing is shown in their
    // place.
    t.input->findInputGroup("Steering")->setType(1);
    step();
    EXPECT_FALSE(views[0]->activeSelf());
    EXPECT_FALSE(views[2]->activeSelf());

    s->groupName = "NoSuchGroup";
    step(2);
    EXPECT_TRUE(t.w.logContains("no input group NoSuchGroup"));
}

TEST_F(OnScreenKeysTest, RowCapturesEitherSlotAndShowsTheBinding) {
    // The third value picks the negative half of the axis and the fourth marks a button. Steering
    // right is therefore the negative half of "Steer", and its settings are stored under
    // InputAxis_Steer_Negative, while the horn's go under InputButton_Horn.
    KeyBindingRow* right = row({"input_steer_right", "Steer", true, false});
    step();
    EXPECT_EQ(right->nameText->text(), "Steer right");
    EXPECT_EQ(right->primaryKeyText->text(), "D");

    // The secondary slot; the primary stays as it was, and the negative half's binding is "Steer-".
    right->pressSecondary();
    // The dots appear at once, without a frame in between, and only in the slot being captured.
    EXPECT_EQ(right->secondaryKeyText->text(), "...");
    EXPECT_EQ(right->primaryKeyText->text(), "D");
    step();
    t.in().tapKey(KeyCode::J);
    step(2);
    EXPECT_EQ(right->captureMode(), KeyBindingRow::CaptureMode::None);
    EXPECT_EQ(right->secondaryKeyText->text(), "J");
    EXPECT_EQ(right->primaryKeyText->text(), "D");
    EXPECT_EQ(t.input->findAxisBinding("Steer").negative->name(), "Steer-");
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Negative_Secondary_Key", ""), "J");
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Positive_Primary_Key", ""), "A") << "all four keys written";

    // A mouse click while capturing clears the slot.
    right->pressPrimary();
    step();
    t.in().pressMouseButton(1);
    step(2);
    t.in().releaseMouseButton(1);
    step();
    EXPECT_EQ(right->primaryKeyText->text(), "None");
    // The fallback "?" tells a stored "None" from a setting that was never written.
    EXPECT_EQ(t.settings->getString("InputAxis_Steer_Negative_Primary_Key", "?"), "None");

    // Pressing another row's key takes the capture over; the first row shows its keys again.
    KeyBindingRow* horn = row({"input_horn", "Horn", false, true});
    step();
    right->pressPrimary();
    horn->pressPrimary();
    step();
    // The row goes back to "None" because its primary key was cleared by the mouse click above;
    // the takeover itself changes no binding.
    EXPECT_EQ(right->primaryKeyText->text(), "None");
    EXPECT_EQ(right->captureMode(), KeyBindingRow::CaptureMode::None);
    t.in().tapKey(KeyCode::G);
    step(2);
    EXPECT_EQ(horn->primaryKeyText->text(), "G");
    EXPECT_EQ(t.settings->getString("InputButton_Horn_Primary_Key", ""), "G");

    // Disabling a row ends its capture without a change.
    horn->pressSecondary();
    horn->gameObject()->setActive(false);
    EXPECT_FALSE(t.input->keyCapture().isCapturing());
    // Pressed while the row is disabled, so this key must not end up in the slot. The text
    // afterwards is still the horn's earlier secondary binding.
    t.in().tapKey(KeyCode::Y);
    step(2);
    horn->gameObject()->setActive(true);
    EXPECT_EQ(horn->secondaryKeyText->text(), "Joystick Button 2");

    // The row's own store of a key, as a gamepad menu would use it.
    horn->captureKey(true, InputSource::key(KeyCode::N));
    EXPECT_EQ(horn->secondaryKeyText->text(), "N");
    EXPECT_EQ(t.settings->getString("InputButton_Horn_Secondary_Key", ""), "N");
}

TEST_F(OnScreenKeysTest, BothLanguagesNameEveryInputOfTheScreens) {
    // Starts with the fixed texts of the controls screen and then gathers the names of the groups,
    // their types, their inputs and the inputs outside any group. An input added to the manager is
    // thus checked without a change here.
    std::vector<std::string> keys = {"controls_title", "controls_back", "input_sensitivity", "input_speed", "input_deadzone"};
    for (const InputGroup& g : t.input->inputGroups) {
        keys.push_back(g.showName);
        for (const InputType& type : g.types) keys.push_back(type.showName);
        for (const Input& i : g.inputs) keys.push_back(i.showName);
    }
    for (const Input& i : t.input->inputs) keys.push_back(i.showName);
    for (const char* lang : {"en", "pt"}) {
        auto file = engine::FileSystem::readAllText(test::TestWorld::contentDir() / ("Languages/Language_" + std::string(lang) + ".xml"));
        ASSERT_TRUE(file);
        // The language files are searched as plain text. The closing quote is part of the search,
        // so a key that is merely the beginning of a longer one does not count as found.
        for (const std::string& k : keys) EXPECT_NE(file->find("name=\"" + k + "\""), std::string::npos) << lang << ": " << k;
    }
}

}  // namespace
