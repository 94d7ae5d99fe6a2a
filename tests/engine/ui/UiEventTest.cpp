#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include <imgui/imgui.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include "engine/ui/InputField.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {
// Writes down every pointer event it gets.
class Recorder : public Cloneable<Recorder>,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public InitializePotentialDragHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public DropHandler,
                 public ScrollHandler {
public:
    std::vector<std::string> log;
    int lastPointer = 0;
    Vector3 lastWorld;
    void note(const char* what, PointerEventData& e) {
        log.emplace_back(what);
        lastPointer = e.pointerId;
        lastWorld = e.pointerCurrentRaycast.worldPosition;
    }
    void onPointerEnter(PointerEventData& e) override { note("enter", e); }
    void onPointerExit(PointerEventData& e) override { note("exit", e); }
    void onPointerDown(PointerEventData& e) override { note("down", e); }
    void onPointerUp(PointerEventData& e) override { note("up", e); }
    void onPointerClick(PointerEventData& e) override { note("click", e); }
    void onInitializePotentialDrag(PointerEventData& e) override { note("init", e); }
    void onBeginDrag(PointerEventData& e) override { note("begin", e); }
    void onDrag(PointerEventData& e) override {
        if (log.empty() || log.back() != "drag") note("drag", e);
    }
    void onEndDrag(PointerEventData& e) override { note("end", e); }
    void onDrop(PointerEventData& e) override { note("drop", e); }
    void onScroll(PointerEventData& e) override { note("scroll", e); }
    int count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
};

struct Clicks {
    int n = 0;
    void on(Button* b) {
        b->onClick.addListener([this] { ++n; });
    }
};
}  // namespace

TEST_F(UiTest, AClickReachesTheTopMostButtonOnly) {
    Button* under = UIFactory::createButton(canvas->transform(), "Under", "Under");
    Button* over = UIFactory::createButton(canvas->transform(), "Over", "Over");
    over->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({40, 0});
    Clicks u, o;
    u.on(under);
    o.on(over);
    ui.clickAt({640 - 60, 360});  // only the lower one is here
    ui.clickAt({640 + 10, 360});  // both overlap here: the later sibling is on top
    EXPECT_EQ(u.n, 1);
    EXPECT_EQ(o.n, 1);
    // Moving the lower one to the end of the siblings puts it on top.
    under->transform()->setAsLastSibling();
    ui.clickAt({640 + 10, 360});
    EXPECT_EQ(u.n, 2);
    EXPECT_EQ(o.n, 1);
    // A canvas that sorts above covers both, even if created earlier than another.
    Canvas* top = UIFactory::createCanvas("Top", 5);
    Canvas* later = UIFactory::createCanvas("Later", 1);
    Button* high = UIFactory::createButton(top->transform(), "High", "High");
    Button* low = UIFactory::createButton(later->transform(), "Low", "Low");
    Clicks h, l;
    h.on(high);
    l.on(low);
    w.step();
    ASSERT_TRUE(ui.click("Top/High"));
    EXPECT_EQ(h.n, 1);
    EXPECT_EQ(l.n + u.n + o.n, 3) << "nothing below heard it";
    EXPECT_FALSE(ui.click("Top/Missing"));
}

TEST_F(UiTest, ADragSendsBeginDragEndAndNoClick) {
    Image* pad = image("Pad", {0, 0}, {400, 300});
    auto* rec = pad->gameObject()->addComponent<Recorder>();
    ui.drag({600, 360}, {700, 380}, 5);
    // Released over itself, so it is also where the drag was dropped.
    std::vector<std::string> want{"enter", "down", "init", "begin", "drag", "up", "drop", "end"};
    EXPECT_EQ(rec->log, want);
    EXPECT_EQ(rec->lastPointer, PointerEventData::kMouseLeft);
    // A press that moves less than the threshold is still a click.
    rec->log.clear();
    ui.drag({600, 360}, {604, 362}, 2);
    EXPECT_EQ(rec->count("click"), 1);
    EXPECT_EQ(rec->count("begin"), 0);
    // Leaving and coming back: exit and enter.
    rec->log.clear();
    w.input().moveMouse({10, 10});
    w.step();
    w.input().moveMouse({640, 360});
    w.step();
    EXPECT_EQ(rec->log, (std::vector<std::string>{"exit", "enter"}));
    // A finger is a pointer of its own: its id is the touch's.
    rec->log.clear();
    w.input().beginTouch(7, {650, 350});
    w.step();
    w.input().endTouch(7);
    w.step();
    EXPECT_EQ(rec->count("click"), 1);
    EXPECT_GE(rec->lastPointer, 0);
    // The wheel goes to what the mouse is over.
    w.input().scroll({0, -1});
    w.step(2);
    EXPECT_EQ(rec->count("scroll"), 1);
}

TEST_F(UiTest, ABlockingCoverSwallowsEventsAndCanvasGroupsGateThem) {
    Button* b = UIFactory::createButton(canvas->transform(), "Button", "Press");
    Clicks c;
    c.on(b);
    // An invisible full-screen image in front: it catches the pointer.
    Image* cover = image("Cover", {0, 0}, {0, 0});
    cover->rectTransform()->stretchToParent();
    cover->setColor({0, 0, 0, 0});
    auto* coverRec = cover->gameObject()->addComponent<Recorder>();
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 0);
    EXPECT_EQ(coverRec->count("click"), 1);
    EXPECT_TRUE(EventSystem::current()->isPointerOverGameObject());
    cover->raycastTarget = false;
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 1);
    cover->raycastTarget = true;
    // A group that does not block raycasts lets the pointer through its graphics.
    auto* coverGroup = cover->gameObject()->addComponent<CanvasGroup>();
    coverGroup->blocksRaycasts = false;
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 2);
    // A group that is not interactable: the button is hit but does nothing.
    auto* buttonGroup = b->gameObject()->addComponent<CanvasGroup>();
    buttonGroup->interactable = false;
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 2);
    EXPECT_FALSE(b->isInteractable());
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    // A child group that ignores its parents' groups is interactable again.
    buttonGroup->interactable = true;
    b->setInteractable(false);
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 2);
    b->setInteractable(true);
    ui.clickAt({640, 360});
    EXPECT_EQ(c.n, 3);
}

TEST_F(UiTest, WorldClicksReachACollidderBehindEmptyUi) {
    GameObject* camObj = w.create("Camera");
    camObj->transform()->setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    auto* raycaster = camObj->addComponent<PhysicsRaycaster>();
    GameObject* box = w.create("Box");
    box->addComponent<BoxCollider>();
    auto* rec = box->addComponent<Recorder>();
    // A full-screen panel with only a label that is no raycast target: the pointer passes.
    RectTransform* panel = node("Panel", {0, 0});
    panel->stretchToParent();
    UIFactory::createText(panel->transform(), "Label", "Hello");
    w.step();
    Vector3 sp = cam->worldToScreenPoint({0, 0, -0.5f});
    ui.clickAt({sp.x, sp.y});
    EXPECT_EQ(rec->count("click"), 1);
    EXPECT_NEAR(rec->lastWorld.z, -0.5f, 1e-3f) << "the hit point on the box's front face";
    EXPECT_FALSE(EventSystem::current()->isPointerOverGameObject());
    // Layers outside the event mask are not hit.
    raycaster->eventMask = 1 << 8;
    ui.clickAt({sp.x, sp.y});
    EXPECT_EQ(rec->count("click"), 1);
    raycaster->eventMask = -1;
    // A UI button in front takes it first.
    Button* b = UIFactory::createButton(canvas->transform(), "Front", "Front", {2000, 2000});
    Clicks c;
    c.on(b);
    ui.clickAt({sp.x, sp.y});
    EXPECT_EQ(c.n, 1);
    EXPECT_EQ(rec->count("click"), 1);
}

TEST_F(UiTest, SliderSilentSetAndWholeNumbersAndDrag) {
    Slider* s = UIFactory::createSlider(canvas->transform(), "Slider", {200, 20});
    s->setMaxValue(10);
    std::vector<float> heard;
    s->onValueChanged.addListener([&](float v) { heard.push_back(v); });
    s->setValueWithoutNotify(4);
    EXPECT_FLOAT_EQ(s->value(), 4);
    EXPECT_TRUE(heard.empty());
    s->setValue(7.5f);
    EXPECT_EQ(heard, std::vector<float>{7.5f});
    s->setWholeNumbers(true);
    EXPECT_FLOAT_EQ(s->value(), 8) << "7.5 rounds to even";
    s->setValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->setValue(42);
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1);
    w.step();
    // The fill follows the value; a press at the left end of the handle area sets the minimum.
    EXPECT_NEAR(s->fillRect()->anchorMax().x, 1.0f, 1e-5f);
    heard.clear();
    ui.clickAt({640 - 90, 360});
    EXPECT_FLOAT_EQ(s->value(), 0);
    // Dragging to three quarters of the slide area (180 wide from x 550).
    ui.drag({550, 360}, {550 + 135, 360}, 3);
    EXPECT_FLOAT_EQ(s->value(), 8) << "7.5 of 10 rounded";
    EXPECT_NEAR(s->handleRect()->anchorMin().x, 0.8f, 1e-5f);
}

TEST_F(UiTest, ToggleGroupsKeepOneOn) {
    auto* groupObj = node("Group", {400, 200});
    auto* group = groupObj->gameObject()->addComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        Toggle* x = UIFactory::createToggle(groupObj->transform(), ("T" + std::to_string(i)).c_str(), "Option");
        x->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({0, 50.0f - 50.0f * float(i)});
        x->setGroup(group);
        t.push_back(x);
    }
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) t[size_t(i)]->onValueChanged.addListener([&, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
    w.step();
    EXPECT_TRUE(t[0]->isOn()) << "a group that may not be empty turns its first toggle on";
    heard.clear();
    ASSERT_TRUE(ui.click("Canvas/Group/T2"));
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"0-", "2+"}));
    EXPECT_FLOAT_EQ(t[2]->graphic()->fadeColor().a, 1.0f);
    EXPECT_FLOAT_EQ(t[0]->graphic()->fadeColor().a, 0.0f);
    // Clicking the one that is on keeps it on.
    ui.click("Canvas/Group/T2");
    EXPECT_TRUE(t[2]->isOn());
    group->allowSwitchOff = true;
    ui.click("Canvas/Group/T2");
    EXPECT_FALSE(group->anyTogglesOn());
    // A toggle outside any group just flips.
    Toggle* lone = UIFactory::createToggle(canvas->transform(), "Lone", "Alone");
    lone->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({0, -250});
    w.step();
    ui.click("Canvas/Lone");
    ui.click("Canvas/Lone");
    ui.click("Canvas/Lone");
    EXPECT_TRUE(lone->isOn());
}

TEST_F(UiTest, InputFieldTakesTypedTextByContentType) {
    InputField* f = UIFactory::createInputField(canvas->transform(), "Name", "Enter a name");
    std::vector<std::string> ended;
    f->onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    int changes = 0;
    f->onValueChanged.addListener([&](const std::string&) { ++changes; });
    w.step();
    ASSERT_TRUE(ui.type("Canvas/Name", "Truck 42", true));
    EXPECT_EQ(f->text(), "Truck 42");
    EXPECT_EQ(f->textComponent()->text(), "Truck 42");
    EXPECT_FALSE(f->placeholder()->enabled());
    EXPECT_EQ(ended, std::vector<std::string>{"Truck 42"});
    EXPECT_EQ(changes, 8) << "one change per typed character";
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), f->gameObject());
    EXPECT_FALSE(f->isFocused());
    // Backspace, then Escape puts back what was there before the edit.
    ui.type("Canvas/Name", "\b\bXY");
    EXPECT_EQ(f->text(), "Truck XY");
    w.input().tapKey(KeyCode::Escape);
    w.step();
    EXPECT_EQ(f->text(), "Truck 42");
    // The limit counts characters, not bytes.
    f->characterLimit = 4;
    f->setText("");
    ui.type("Canvas/Name", "äöüßx", true);
    EXPECT_EQ(f->text(), "äöüß");
    // Password shows stars.
    f->characterLimit = 0;
    f->contentType = InputField::ContentType::Password;
    f->setText("");
    ui.type("Canvas/Name", "s3cret", true);
    EXPECT_EQ(f->text(), "s3cret");
    EXPECT_EQ(f->textComponent()->text(), "******");

    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.5", "-1235"},
        {InputField::ContentType::DecimalNumber, "-1.5.2,x", "-1.52"},
        {InputField::ContentType::Alphanumeric, "ab_c-9 Z!", "abc9Z"},
        {InputField::ContentType::Name, "jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::Standard, "any <b>thing</b>", "any <b>thing</b>"},
    };
    for (const Case& c : cases) {
        f->contentType = c.type;
        f->setText("");
        ui.type("Canvas/Name", c.typed, true);
        EXPECT_EQ(f->text(), c.kept) << c.typed;
    }
    EXPECT_FALSE(f->textComponent()->supportRichText) << "typed markup is shown as typed";
}

TEST_F(UiTest, AnInstantiatedTemplateKeepsItsRectsAndPointsAtItsOwnParts) {
    GameObject* tpl = GameObject::createTemplate("RowTemplate");
    RectTransform* tr = ensureRectTransform(tpl);
    tr->setAnchors({0, 1}, {1, 1});
    tr->setPivot({0.5f, 1});
    tr->setSizeDelta({-20, 40});
    tr->setAnchoredPosition({0, -10});
    Button* tb = UIFactory::createButton(tpl->transform(), "Press", "Press", {100, 30});
    int clicks = 0;
    tb->onClick.addListener([&] { ++clicks; });
    GameObject* copy = instantiate(tpl, canvas->transform());
    w.step();
    Rect r = RectTransformUtility::screenRect(RectTransform::of(copy), nullptr);
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.width, 1260, 1e-3f);
    EXPECT_NEAR(r.yMax(), 710, 1e-3f);
    auto* cb = copy->transform()->find("Press")->gameObject()->getComponent<Button>();
    ASSERT_NE(cb, tb);
    EXPECT_EQ(cb->targetGraphic(), cb->gameObject()->getComponent<Image>()) << "the copy's own image";
    ASSERT_TRUE(ui.click("Canvas/RowTemplate/Press"));
    EXPECT_EQ(clicks, 1) << "listeners come along with the copy";
    destroyImmediate(tpl);
}

TEST_F(UiTest, NestedCanvasesWithTheirOwnOrderAndMaskedRowsOutOfView) {
    // A nested canvas that sorts above a later root canvas catches the pointer first.
    Canvas* nested = UIFactory::createCanvas("Nested");
    nested->transform()->setParent(canvas->transform(), false);
    RectTransform::of(nested->gameObject())->stretchToParent();
    nested->setOverrideSorting(true);
    nested->setSortingOrder(10);
    Button* inNested = UIFactory::createButton(nested->transform(), "Inner", "Inner", {200, 200});
    Canvas* other = UIFactory::createCanvas("Other", 5);
    Button* inOther = UIFactory::createButton(other->transform(), "Outer", "Outer", {200, 200});
    int a = 0, b = 0;
    inNested->onClick.addListener([&] { ++a; });
    inOther->onClick.addListener([&] { ++b; });
    w.step();
    ui.clickAt({640, 360});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    nested->setOverrideSorting(false);  // now drawn with its parent, below "Other"
    ui.clickAt({640, 360});
    EXPECT_EQ(b, 1);
    other->gameObject()->setActive(false);
    nested->gameObject()->setActive(false);

    // Rows of a list outside its viewport take no clicks, even where nothing else is.
    ScrollRect* list = UIFactory::createScrollView(canvas->transform(), "List", {300, 100});
    std::vector<int> rowClicks(5);
    for (int i = 0; i < 5; ++i) {
        Button* row = UIFactory::createButton(list->content()->transform(), "Row" + std::to_string(i), "Row", {300, 50});
        auto* rr = RectTransform::of(row->gameObject());
        rr->setAnchors({0.5f, 1}, {0.5f, 1});
        rr->setPivot({0.5f, 1});
        rr->setAnchoredPosition({0, -50.0f * float(i)});
        row->onClick.addListener([&rowClicks, i] { ++rowClicks[size_t(i)]; });
    }
    w.step();
    ui.clickAt({640, 360 + 25});   // first row, in view
    ui.clickAt({640, 360 - 75});   // third row, below the viewport
    EXPECT_EQ(rowClicks, (std::vector<int>{1, 0, 0, 0, 0}));
}

namespace {
// A list like the game's longer ones: `rows` buttons of 48 px, 4 px apart, in a column under a size
// fitter, in a 600 x 600 viewport at the centre of the screen (its top at y = 660).
ScrollRect* longList(Transform* parent, int rows, std::vector<Button*>& out) {
    ScrollRect* scroll = UIFactory::createScrollView(parent, "List", {600, 600});
    auto* column = scroll->content()->gameObject()->addComponent<VerticalLayoutGroup>();
    column->spacing = 4;
    column->childForceExpandHeight = false;
    scroll->content()->gameObject()->addComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < rows; ++i) {
        Button* row = UIFactory::createButton(scroll->content()->transform(), "Row" + std::to_string(i), "Row", {580, 48});
        row->gameObject()->addComponent<LayoutElement>()->setPreferredHeight(48);
        out.push_back(row);
    }
    return scroll;
}

int rowsDrawn(const std::vector<Button*>& rows) {
    int n = 0;
    for (const auto& e : UISystem::get().graphicsInDrawOrder())
        for (Button* r : rows) n += e.graphic->gameObject() == r->gameObject();
    return n;
}

size_t verticesDrawn() {
    const ImDrawData* d = UISystem::get().buildDrawData();
    size_t n = 0;
    for (int i = 0; i < d->CmdListsCount; ++i) n += size_t(d->CmdLists[i]->VtxBuffer.Size);
    return n;
}
}  // namespace

TEST_F(UiTest, AScrolledLongListHitsTheRowUnderThePointerAndDrawsOnlyTheRowsInView) {
    std::vector<Button*> rows;
    ScrollRect* list = longList(canvas->transform(), 300, rows);
    w.step();
    // Scrolled 1000 px down: row 19 (top at 988) is the first in view, cut by the viewport's top.
    list->content()->setAnchoredPosition({0, 1000});
    w.step();
    auto hitRow = [&](float y) -> int {
        GameObject* hit = EventSystem::current()->raycast({640, y}).gameObject.get();
        for (size_t i = 0; i < rows.size(); ++i)
            if (hit && (hit == rows[i]->gameObject() || hit->parentObject() == rows[i]->gameObject())) return int(i);
        return -1;
    };
    struct Case {
        float y;  // screen pixels, the viewport from 60 to 660
        int row;  // -1: no row
    };
    // Row i spans content y from 52 i to 52 i + 48, i.e. screen y 660 + 1000 - 52 i down 48 px.
    const Case cases[] = {
        {655, 19},  // the part of row 19 inside the viewport (row 19 spans 672 to 624)
        {630, 19},  {622, -1},  // the gap below it
        {600, 20},  {350, 25},  {65, 30},
        {680, -1},  // above the viewport: row 18 is there, out of view
        {40, -1},   // below it: row 31 is there, out of view
    };
    for (const Case& c : cases) EXPECT_EQ(hitRow(c.y), c.row) << "at y " << c.y;

    // Moved in the same frame, before any layout pass: the hit test follows at once.
    list->content()->setAnchoredPosition({0, 52 * 200});
    EXPECT_EQ(hitRow(655), 200);
    EXPECT_EQ(hitRow(360), 205);
    w.step();

    // Only the rows in view are drawn: 12 of them (200 to 211), whatever the length of the list.
    EXPECT_EQ(rowsDrawn(rows), 12);
    const size_t longVertices = verticesDrawn();
    for (size_t i = 212; i < rows.size(); ++i) destroyImmediate(rows[i]->gameObject());
    rows.resize(212);
    w.step();
    EXPECT_EQ(rowsDrawn(rows), 12);
    EXPECT_EQ(verticesDrawn(), longVertices) << "the rows out of view added nothing to the draw data";

    // A row taken out of the column and put last, over the others, is the one hit where it lies.
    rows[205]->gameObject()->getComponent<LayoutElement>()->setIgnoreLayout(true);
    rows[205]->transform()->setAsLastSibling();
    w.step();
    const Rect loose = RectTransformUtility::screenRect(RectTransform::of(rows[205]->gameObject()), nullptr);
    ASSERT_GT(loose.yMax(), 60.0f);
    ASSERT_LT(loose.yMin(), 660.0f);
    EXPECT_EQ(hitRow(std::clamp(loose.center().y, 70.0f, 650.0f)), 205);
}

// A still pointer keeps its last hit only while nothing it could hit changed: each change below,
// made with the mouse held still, must give the enter and exit a moving pointer would.
TEST_F(UiTest, AStillPointerSeesEveryChangeOfTheUiUnderIt) {
    const Vector2 at{640, 360};
    Image* under = image("Under", {0, 0}, {200, 200});
    auto* underRec = under->gameObject()->addComponent<Recorder>();
    Image* mover = image("Mover", {400, 0}, {100, 100});
    auto* moverRec = mover->gameObject()->addComponent<Recorder>();
    w.input().moveMouse(at);
    w.step(2);
    ASSERT_EQ(underRec->log, std::vector<std::string>{"enter"});
    EventSystem* es = EventSystem::current();

    // Nothing changes: the hit test is not run again and nothing is sent.
    const std::uint64_t tests = es->mouseHitTests();
    w.step(5);
    EXPECT_EQ(es->mouseHitTests(), tests);
    EXPECT_EQ(underRec->log.size(), 1u);

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* moverGets;  // what the mover is sent after the change
        const char* underGets;  // what the image below it is sent
    };
    CanvasGroup* group = nullptr;
    Canvas* front = nullptr;
    const std::vector<Change> changes = {
        {"moves under the pointer", [&] { mover->rectTransform()->setAnchoredPosition({0, 0}); }, "enter", "exit"},
        {"moves away", [&] { mover->rectTransform()->setAnchoredPosition({400, 0}); }, "exit", "enter"},
        {"grows under it", [&] { mover->rectTransform()->setSizeDelta({900, 100}); }, "enter", "exit"},
        {"stops being a target", [&] { mover->raycastTarget = false; }, "exit", "enter"},
        {"is a target again", [&] { mover->raycastTarget = true; }, "enter", "exit"},
        {"a group lets the pointer through",
         [&] {
             group = mover->gameObject()->addComponent<CanvasGroup>();
             group->blocksRaycasts = false;
         },
         "exit", "enter"},
        {"the group is switched off", [&] { group->setEnabled(false); }, "enter", "exit"},
        // A hidden object hears nothing; what it uncovers is entered.
        {"is hidden", [&] { mover->gameObject()->setActive(false); }, "", "enter"},
        {"shows again", [&] { mover->gameObject()->setActive(true); }, "enter", "exit"},
        {"goes behind its sibling", [&] { mover->transform()->setAsFirstSibling(); }, "exit", "enter"},
        {"comes in front again", [&] { mover->transform()->setAsLastSibling(); }, "enter", "exit"},
        {"a canvas in front appears",
         [&] {
             front = UIFactory::createCanvas("Front");
             front->setSortingOrder(5);
             UIFactory::createImage(front->transform(), "Cover", Color::white(), {300, 300});
         },
         "exit", ""},
        {"the canvas goes behind", [&] { front->setSortingOrder(-5); }, "enter", ""},
        {"and in front again", [&] { front->setSortingOrder(5); }, "exit", ""},
        {"the canvas is destroyed", [&] { destroyImmediate(front->gameObject()); }, "enter", ""},
    };
    auto since = [](const Recorder* r, std::size_t from) {
        std::string s;
        for (std::size_t i = from; i < r->log.size(); ++i) s += (s.empty() ? "" : " ") + r->log[i];
        return s;
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::size_t m = moverRec->log.size(), u = underRec->log.size();
        c.make();
        w.step(2);
        EXPECT_EQ(since(moverRec, m), c.moverGets);
        EXPECT_EQ(since(underRec, u), c.underGets);
    }
    // And still again afterwards.
    const std::uint64_t later = es->mouseHitTests();
    w.step(3);
    EXPECT_EQ(es->mouseHitTests(), later);
}
