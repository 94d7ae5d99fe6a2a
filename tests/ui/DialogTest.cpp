/*
 * Puts the message dialog and the text input dialog through clicks, typed text and the cancel key,
 * and checks which callbacks run and what is left on screen. The fixture makes both dialogs from
 * their templates, and each test then shows a question, steps the world a frame and answers it
 * through a button path or pressEscape. Answers land in local variables that the callbacks capture
 * by reference. Two of the tests reach the dialog through the profile and career hosts, so the
 * wiring from those hosts is covered as well.
 */
#include <string>
#include <vector>

#include "tests/support/FakeHosts.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "career/CareerHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"
#include "ui/TextInputDialog.h"

using engine::GameObject;

namespace {

class DialogTest : public test::ScreenTest {
protected:
    // The instance pointer is read only after the step, when both made objects have had a frame.
    // The first test asserts that it is set; the others use it unchecked.
    DialogTest() {
        make(MessageDialog::templatePath);
        make(TextInputDialog::templatePath);
        world.step();
        dialog = MessageDialog::instance;
    }

    // Lists the texts in the order of buttons(), so the expected lists depend on order: a yes/no
    // question gives "no" before "yes". Inactive buttons are skipped.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (GameObject* b : dialog->buttons())
            if (b->activeSelf()) out.push_back(b->getComponentInChildren<engine::Text>()->text());
        return out;
    }
    std::string message() const { return dialog->text->text(); }

    MessageDialog* dialog = nullptr;
};

TEST_F(DialogTest, AYesNoQuestionIsAnsweredByClicksAndByEscape) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isShown());
    std::vector<std::string> answers;
    // Asks the same question afresh for each way of answering it. The step gives the dialog a
    // frame before a click looks for its buttons.
    auto ask = [&] {
        dialog->askYesNo("Quit?", [&] { answers.push_back("yes"); }, [&] { answers.push_back("no"); });
        world.step();
    };

    ask();
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(message(), "Quit?");
    EXPECT_EQ(labels(), (std::vector<std::string>{Localization::translate("no"), Localization::translate("yes")}));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    EXPECT_EQ(answers, std::vector<std::string>{"yes"});
    EXPECT_FALSE(dialog->isShown());

    ask();
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/NO"));
    ask();
    pressEscape();  // the cancel key answers "no"
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no", "no"}));
    EXPECT_FALSE(dialog->isShown());
    pressEscape();  // nothing is asked any more
    EXPECT_EQ(answers.size(), 3u);

    // The profile code's questions come here now.
    host<ProfileHost>().askYesNo("Other map?", [&] { answers.push_back("profile yes"); }, nullptr);
    // The "no" callback of this question is null, and only the "yes" path is taken.
    world.step();
    EXPECT_EQ(message(), "Other map?");
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    EXPECT_EQ(answers.back(), "profile yes");
}

TEST_F(DialogTest, OkNoticesCloseAndACallbackMayAskAgain) {
    host<CareerHost>().showOk("Not enough money");
    world.step();
    EXPECT_EQ(message(), "Not enough money");
    EXPECT_EQ(labels(), std::vector<std::string>{Localization::translate("ok")});
    pressEscape();
    EXPECT_FALSE(dialog->isShown());

    // The pressed button goes while its own press asks the next question.
    int second = 0;
    // The outer callback runs inside the click and opens the second question there. The dialog
    // therefore has to be still shown right after the click, with no frame in between.
    dialog->askYesNo("First?", [&] { dialog->askYesNo("Second?", [&] { ++second; }, nullptr); }, nullptr);
    world.step();
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(message(), "Second?");
    // The button count is checked only after this extra frame; the first question's two buttons
    // must be gone by then, leaving 2 and not 4.
    world.step();
    EXPECT_EQ(dialog->buttons().size(), 2u) << "the first question's buttons are gone";
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    EXPECT_EQ(second, 1);

    // An unknown style is logged and leaves that button out.
    dialog->show("Odd", {DialogButton{"A", "A", 7, nullptr, false}, DialogButton{"B", "B", 0, nullptr, false}});
    world.step();
    EXPECT_TRUE(world.logContains("no button style 7"));
    EXPECT_EQ(labels(), std::vector<std::string>{"B"});
}

TEST_F(DialogTest, OnlyTheLastEnabledCancelButtonAnswersAndNotDuringATutorialStep) {
    int no = 0;
    // A start value that cannot be mistaken for an empty answer: if it is still there at the end,
    // the callback never ran.
    std::string typed = "unset";
    TextInputDialog::instance->show("Name:", [&](const std::string& t) { typed = t; });
    // Shown after the text dialog, so two cancel buttons are enabled at once and the order of
    // these two calls decides which one answers first.
    dialog->askYesNo("Sure?", nullptr, [&] { ++no; });
    world.step();

    {
        // The tutorial lives only inside this block. The same key press is ignored while it exists
        // and gets through after the closing brace.
        test::FakeTutorial tutorial;
        pressEscape();
        EXPECT_EQ(no, 0);
        EXPECT_TRUE(dialog->isShown());
    }

    pressEscape();  // the question was enabled last
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(TextInputDialog::instance->isShown());
    pressEscape();  // then the text dialog's cancel: it closes without an answer
    EXPECT_FALSE(TextInputDialog::instance->isShown());
    EXPECT_EQ(typed, "unset");
    EXPECT_EQ(no, 1);
}

TEST_F(DialogTest, TheTextInputDialogHandsOverWhatWasTyped) {
    auto* input = TextInputDialog::instance;
    std::vector<std::string> got;
    input->show("Profile name:", [&](const std::string& t) { got.push_back(t); });
    world.step();
    EXPECT_EQ(input->descText->text(), "Profile name:");
    ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Ana Lúcia 2"));
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    EXPECT_FALSE(input->isShown());

    // The field keeps its text; emptied, the empty text goes through as typed.
    input->show("Map name:", [&](const std::string& t) { got.push_back(t); });
    world.step();
    EXPECT_EQ(input->inputField->text(), "Ana Lúcia 2");
    // The kept text has to be cleared by hand here, or the second confirm would hand over the
    // first name again.
    input->inputField->setText("");
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    EXPECT_EQ(got, (std::vector<std::string>{"Ana Lúcia 2", ""}));
}

}  // namespace
