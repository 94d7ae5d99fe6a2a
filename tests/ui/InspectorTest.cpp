// The editor's inspector and tools panel: one section button per option part that has an icon, the
// "Random" section randomising every part, the text sign's panel, the coordinates with one decimal
// (a field being typed into keeps its text), and the terrain toggle's round trip.
#include <gtest/gtest.h>

#include "app/GameHosts.h"
#include "editor/EditorSelection.h"
#include "editor/TextSign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "environment/traffic/TrafficLight.h"
#include "environment/traffic/TrafficLightGroup.h"
#include "tests/support/TestWorld.h"
#include "ui/EditorToolsPanel.h"
#include "ui/ObjectInspectorPanel.h"
#include "ui/traffic/TrafficLightPanels.h"
#include "world/sections/WorldSection.h"
#include "world/terrain/TerrainBrush.h"
#include "world/terrain/TerrainEditorPanel.h"

using namespace engine;

namespace {

// An option part that does nothing but count its randomize() calls, so a test can tell one call
// from none or from two. The icon is not set here: a test that wants a section button for the part
// has to assign one.
class CountingOption : public Cloneable<CountingOption, EditorObjectOption> {
public:
    const char* typeName() const override { return "CountingOption"; }
    int randomized = 0;
    void randomize() override { ++randomized; }
};

InputField* field(test::TestWorld& w, const char* name) { return w.create(name)->addComponent<InputField>(); }

}  // namespace

TEST(ObjectInspectorTest, SectionsFollowTheOptionIconsAndRandomTouchesEveryOption) {
    test::TestWorld w;
    w.create("Editor")->addComponent<EditorSelection>();
    GameObject* g = w.create("Sign post");
    // Each coordinate tries a different side of the formatting. 1234.5 must come out without digit
    // grouping, 2.25 is exact in binary and so a true tie that rounds to 2.2, and -7 must keep its
    // ".0".
    g->transform()->setPosition({1234.5f, 2.25f, -7.0f});
    auto* element = g->addComponent<WorldSection>();
    // The order in which the parts are created gives their option indexes: the wall is 0, the
    // plain part 1 and the sign 2. showSection() takes these indexes, so another part added in
    // between would shift the numbers used below.
    auto* wall = GameObject::create("Wall", g->transform())->addComponent<CountingOption>();
    wall->icon = OptionIcon::Wall;
    auto* none = GameObject::create("Plain", g->transform())->addComponent<CountingOption>();
    // No icon is assigned to the sign, yet a button is expected for it, unlike for the plain part.
    // The button is listed as "Text", so showName does not supply its label.
    auto* sign = GameObject::create("Sign", g->transform())->addComponent<TextSign>();
    sign->str = "Depot";
    sign->showName = "Sign";

    auto* inspector = w.create("Inspector")->addComponent<ObjectInspectorPanel>();
    inspector->xInput = field(w, "X");
    inspector->yInput = field(w, "Y");
    inspector->zInput = field(w, "Z");
    GameObject* textPanel = w.create("TextPanel");
    inspector->textUI = textPanel->addComponent<TextSignOptionsPanel>();
    inspector->textUI->input = field(w, "SignText");
    w.step(1);

    inspector->bind(element);
    EXPECT_EQ(inspector->sectionNames(), (std::vector<std::string>{"Random", "Wall", "Text"}))
        << "an option without any icon gets no button";
    EXPECT_EQ(inspector->shownSection(), 0) << "the first option's section on binding";
    EXPECT_EQ(inspector->xInput->text(), "1234.5");
    EXPECT_EQ(inspector->yInput->text(), "2.2") << "one decimal, halves to even as printed";
    EXPECT_EQ(inspector->zInput->text(), "-7.0");

    // Index -1 stands for the "Random" section, which belongs to no single option. The plain part
    // is reached as well, although it has no button of its own.
    inspector->showSection(-1);
    EXPECT_EQ(wall->randomized, 1);
    EXPECT_EQ(none->randomized, 1) << "Random randomises every option part";
    EXPECT_FALSE(textPanel->activeSelf());

    // The buttons keep the options' own indexes: the sign is option 2.
    inspector->showSection(2);
    EXPECT_TRUE(textPanel->activeSelf());
    EXPECT_EQ(inspector->textUI->input->text(), "Depot");
    inspector->textUI->setText("Farm");
    EXPECT_EQ(sign->shownText(), "Farm") << "the sign shows what was typed";

    // A typed coordinate moves the element; a field with the focus keeps the player's text.
    inspector->setCoordinate(0, "100.5");
    EXPECT_NEAR(g->transform()->position().x, 100.5f, 1e-3f);
    // Text that cannot be read as a number leaves the axis where it was. Writing 0 instead would
    // throw the element to the world's origin on that axis while the player is still typing.
    inspector->setCoordinate(2, "not a number");
    EXPECT_NEAR(g->transform()->position().z, -7.0f, 1e-3f);
    inspector->xInput->activateInputField();
    // The element's x is 100.5 by now, so a refresh would replace "12" in the next frame. Setting
    // the text without notifying keeps the change from being taken as an edit, which leaves the
    // focus as the only thing protecting it.
    inspector->xInput->setTextWithoutNotify("12");
    w.step(1);
    EXPECT_EQ(inspector->xInput->text(), "12");
    EXPECT_EQ(inspector->zInput->text(), "-7.0");
}

TEST(EditorToolsPanelTest, TheModeToggleOpensTheTerrainPanelAndTwiceReturnsToNoTool) {
    test::TestWorld w;
    installGameHosts();
    auto* selection = w.create("Editor")->addComponent<EditorSelection>();
    auto* brush = w.create("Brush")->addComponent<TerrainBrush>();
    GameObject* tools = w.create("Tools");
    auto* panel = tools->addComponent<EditorToolsPanel>();
    panel->terrainUI = w.create("Terrain")->addComponent<TerrainEditorPanel>();
    panel->objectUI = w.create("Inspector")->addComponent<ObjectInspectorPanel>();
    auto* toggle = tools->addComponent<EditorModeToggleButton>();
    w.step(1);
    EXPECT_FALSE(panel->terrainPanelShown());

    toggle->press();
    EXPECT_EQ(selection->getEditMode(), 2);
    EXPECT_TRUE(panel->terrainPanelShown());
    EXPECT_EQ(brush->mode, 1) << "opening the terrain panel arms the height brush";
    // The second press has to undo everything the first one did: the edit mode goes from 2 back to
    // 0, the brush is disarmed and the terrain panel closes. The object panel must not open in its
    // place.
    toggle->press();
    EXPECT_EQ(selection->getEditMode(), 0);
    EXPECT_EQ(brush->mode, 0);
    EXPECT_FALSE(panel->terrainPanelShown());
    EXPECT_FALSE(panel->objectPanelShown());
}

// The traffic-light section: the built-in panel lists the group's lights lettered in hierarchy order
// (an inactive one too), and each edit works the timings out anew.
TEST(ObjectInspectorTest, TheTrafficLightPanelListsTheLightsAndEditsTheirTimings) {
    test::TestWorld w;
    w.create("Editor")->addComponent<EditorSelection>();
    GameObject* crossing = w.create("Crossing");
    auto* element = crossing->addComponent<WorldSection>();
    auto* group = GameObject::create("Lights", crossing->transform())->addComponent<TrafficLightGroup>();
    std::vector<TrafficLight*> lights;
    // Four lights are made, but the greens and orders given below have three entries. The fourth
    // light is the one switched off, and the panel still has to give it a row.
    for (int i = 0; i < 4; ++i) {
        GameObject* l = GameObject::create("Light" + std::to_string(i), group->transform());
        lights.push_back(l->addComponent<TrafficLight>());
        l->addComponent<TrafficLightPhase>();
    }
    lights[3]->gameObject()->setActive(false);
    // The lists are matched to the lights by position. Lights 0 and 2 share turn 0 and light 1 has
    // turn 1; with 3 seconds of yellow each turn starts out as 20 + 3 = 23 seconds.
    group->greens = {20, 20, 20};
    group->orders = {0, 1, 0};
    group->applyTimings();  // as the object's activation does

    auto* inspector = w.create("Inspector")->addComponent<ObjectInspectorPanel>();
    GameObject* panelObject = instantiate(engine::Resources::load<GameObject>("Editor/TrafficLightOptions"));
    // Hidden before it is handed to the inspector, so that finding it active later proves that
    // opening the section showed it.
    panelObject->setActive(false);
    inspector->semaphoresUI = panelObject;
    w.step(1);
    inspector->bind(element);
    // The light group is the only option part under this element, so its index is 0.
    inspector->showSection(0);
    ASSERT_TRUE(panelObject->activeSelf()) << "the group's section shows the traffic-light panel";
    auto* panel = panelObject->getComponent<TrafficLightOptionsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->group(), group);
    EXPECT_EQ(panel->input->text(), "3");
    auto rows = panel->view->getComponentsInChildren<TrafficLightPhaseRow>(true);
    ASSERT_EQ(rows.size(), 4u) << "every light, the inactive one too";
    const char* letters[] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->nameText->text(), letters[i]);
    EXPECT_EQ(rows[1]->orderInput->text(), "1");
    EXPECT_EQ(rows[1]->greenInput->text(), "20");

    // Light C takes the second turn too, with 10 s of green: turns of 23 and 23.
    rows[2]->orderInput->setText("1");
    rows[2]->greenInput->setText("10");
    // Both fields are filled in first because set() takes the order and the green time of the row
    // together. It writes them to the group at the row's own index, here 2, and the lights'
    // durations follow without another call.
    rows[2]->set();
    EXPECT_EQ(group->orders[2], 1);
    EXPECT_FLOAT_EQ(group->greens[2], 10.0f);
    EXPECT_FLOAT_EQ(lights[2]->goDuration, 10.0f);
    // Light A is now alone in the first turn, with 20 seconds of green and 3 of yellow, so light C
    // starts at 23.
    EXPECT_FLOAT_EQ(lights[2]->baseTime, 23.0f) << "after the first turn";
    EXPECT_FLOAT_EQ(lights[0]->stopDuration, 13.0f) << "the second turn is the later light's: 10 + 3";
    // Text that is no number: 0 for a light, nothing for the yellow time.
    rows[1]->greenInput->setText("fast");
    rows[1]->set();
    EXPECT_FLOAT_EQ(group->greens[1], 0.0f);
    panel->input->setText("x");
    panel->set();
    EXPECT_FLOAT_EQ(group->yellow, 3.0f);
    // A valid yellow time goes to the group and on to the lights: waitDuration changes from this
    // one set() call, with no row touched.
    panel->input->setText("4.5");
    panel->set();
    EXPECT_FLOAT_EQ(group->yellow, 4.5f);
    EXPECT_FLOAT_EQ(lights[0]->waitDuration, 4.5f);
    // Shown again, the rows are made anew from the values.
    panel->show(group);
    // The rows are fetched again because show() has replaced them, and the pointers held so far
    // belong to the earlier set. A count of four also shows that the old rows are not left
    // standing beside the new ones.
    rows = panel->view->getComponentsInChildren<TrafficLightPhaseRow>(true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2]->greenInput->text(), "10");
}
