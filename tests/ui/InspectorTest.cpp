// The editor's inspector and tools panel: one section button per option part that has an icon, the
// "Random" section randomising every part, the text sign's panel, the coordinates with one decimal
// (a field being typed into keeps its text), and the terrain toggle's round trip.
#include <gtest/gtest.h>

#include "app/GameHosts.h"
#include "editor/EditorSelection.h"
#include "editor/TextSign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "tests/support/TestWorld.h"
#include "ui/EditorToolsPanel.h"
#include "ui/ObjectInspectorPanel.h"
#include "world/sections/WorldSection.h"
#include "world/terrain/TerrainBrush.h"
#include "world/terrain/TerrainEditorPanel.h"

using namespace engine;

namespace {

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
    g->transform()->setPosition({1234.5f, 2.25f, -7.0f});
    auto* element = g->addComponent<WorldSection>();
    auto* wall = GameObject::create("Wall", g->transform())->addComponent<CountingOption>();
    wall->icon = OptionIcon::Wall;
    auto* none = GameObject::create("Plain", g->transform())->addComponent<CountingOption>();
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
    inspector->setCoordinate(2, "not a number");
    EXPECT_NEAR(g->transform()->position().z, -7.0f, 1e-3f);
    inspector->xInput->activateInputField();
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
    toggle->press();
    EXPECT_EQ(selection->getEditMode(), 0);
    EXPECT_EQ(brush->mode, 0);
    EXPECT_FALSE(panel->terrainPanelShown());
    EXPECT_FALSE(panel->objectPanelShown());
}
