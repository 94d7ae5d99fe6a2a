/*
 * Checks the workshop's mods through their whole cycle of choosing, pricing, saving, reverting,
 * copying and reloading. A mod holds a current choice beside a saved one: the bill lists where
 * they differ, saving the unit makes them equal, and reverting goes back to the saved one. A
 * ModPoint gathers the mods on its object and passes bills, reverts, copies and pastes on to them.
 * Most tests build a ModdedUnit in a UnitWorld, change its fields directly and then look at the
 * bill and at which option objects are active.
 */
#include <gtest/gtest.h>

#include "tests/support/FakeHosts.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "tests/vehicles/UnitFixture.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/WheelSettings.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/WorkshopHost.h"
#include "core/runtime/HostRegistry.h"

using namespace engine;
using vehicle_test::UnitWorld;

namespace {

// Makes an option as a child object of the parent. Stored data names an option by its i, and value
// is the price that appears on the bill.
ModOption* addOption(Transform* parent, int i, int value) {
    GameObject* o = GameObject::create("Option" + std::to_string(i), parent);
    auto* opt = o->addComponent<ModOption>();
    opt->i = i;
    opt->value = value;
    return opt;
}

// A unit with a "Wheels" point carrying a rim group (options 0, 1, 2) and a height mod over two wheels.
struct ModdedUnit {
    // Held by reference, so the world has to outlive the unit built in it.
    UnitWorld& uw;
    VehicleUnit* unit = nullptr;
    ModPoint* point = nullptr;
    OptionGroupMod* rims = nullptr;
    HeightMod* height = nullptr;
    std::vector<ModOption*> options;
    std::vector<SuspendedWheel*> wheels;

    // `shown` false leaves the point inactive, as a part that only shows with some other choice.
    explicit ModdedUnit(UnitWorld& world, int own = 0, bool shown = true) : uw(world) {
        unit = uw.unit("Truck", uw.set(own));
        GameObject* p = GameObject::create("WheelsPoint", unit->transform());
        // Inactive until everything below is set. Both mods share this object and wake together
        // when it is activated, and by then they need their ids, options and wheels.
        p->setActive(false);
        point = p->addComponent<ModPoint>();
        point->showName = "wheels";
        point->type = ModPointType::Wheel;
        rims = p->addComponent<OptionGroupMod>();
        // Copy and paste match mods by this id, so the two mods on the point need different ones.
        rims->id = "rims";
        rims->showName = "rims";
        rims->uid = "rims-uid";
        height = p->addComponent<HeightMod>();
        height->id = "height";
        height->uid = "height-uid";
        // Prices are 100, 200 and 300 for options 0, 1 and 2.
        for (int i = 0; i < 3; ++i) options.push_back(addOption(p->transform(), i, 100 * (i + 1)));
        // Both wheels share these limits. The travel is 0.2 - (-0.1) = 0.3, a figure the stretch
        // anchor test relies on.
        auto* limits = p->addComponent<SuspensionLimits>();
        limits->min = -0.1f;
        limits->max = 0.2f;
        for (int i = 0; i < 2; ++i) {
            GameObject* w = GameObject::create("Wheel", p->transform());
            // Set on the wheel itself, because activating the point below would otherwise wake it.
            // The height mod still has to reach inactive wheels to set their factor.
            w->setActive(false);  // no physics wheel needed for these tests
            auto* sw = w->addComponent<SuspendedWheel>();
            sw->suspensionConfig = limits;
            wheels.push_back(sw);
        }
        p->setActive(shown);
    }
    // Starts from an empty list on every call, so lines from an earlier bill cannot mix in. The
    // rims' line comes before the height's.
    std::vector<ModPriceLine> bill() const {
        std::vector<ModPriceLine> lines;
        point->addPriceLines(lines);
        return lines;
    }
    // Acts like a player's pick: it sets the choice, then apply() shows it. The order matters, as
    // apply() works from the choice already set. Nothing is saved, so the pick is unpaid; i has to
    // be 0, 1 or 2.
    void choose(int i) {
        rims->actual = options[i];
        rims->apply();
    }
};

}  // namespace

TEST(VehicleMods, NewVehicleShowsOptionZeroAndHeightOneWithAnEmptyBill) {
    UnitWorld uw;
    ModdedUnit m(uw);
    // Waking picks option 0 and activates its object alone. That choice also counts as saved,
    // which is why the bill is empty.
    EXPECT_EQ(m.rims->actual.get(), m.options[0]);
    EXPECT_TRUE(m.options[0]->gameObject()->activeSelf());
    EXPECT_FALSE(m.options[1]->gameObject()->activeSelf());
    EXPECT_FALSE(m.options[2]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(m.height->height, 1.0f);
    EXPECT_TRUE(m.bill().empty());
    EXPECT_EQ(m.point->mods().size(), 2u);
    EXPECT_EQ(m.rims->sectionKind(), ModSectionKind::Object);
    EXPECT_EQ(m.height->sectionKind(), ModSectionKind::Suspension);
    // With no icon set the section kind comes from the mod's own class; setting one overrides it.
    m.rims->icon = ModSectionKind::Paint;
    EXPECT_EQ(m.rims->sectionKind(), ModSectionKind::Paint);
}

TEST(VehicleMods, PriceLinesFollowTheSavedChoice) {
    UnitWorld uw;
    ModdedUnit m(uw);
    m.choose(2);
    auto lines = m.bill();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].mod.get(), m.rims);
    EXPECT_EQ(lines[0].item, "type");
    // The full price of option 2, 100 * 3 = 300, with nothing taken off for the saved option's
    // 100.
    EXPECT_EQ(lines[0].price, 300);
    // Built from the point's name, the mod's name and the item, in that order.
    EXPECT_EQ(lines[0].getLabel(), "wheels : rims : type");
    // Here the point's and the mod's names run together as one word, so only its first letter and
    // the one after the underscore are capitals.
    EXPECT_EQ(lines[0].analyticsName(), "Wheelsrims_Type");

    m.choose(0);  // back to the saved one
    EXPECT_TRUE(m.bill().empty());

    m.options[1]->available = true;  // unlocked for free: still a change, at no cost
    m.choose(1);
    lines = m.bill();
    ASSERT_EQ(lines.size(), 1u);
    // The line stays on the bill with price 0, so an empty bill means no change, not merely
    // nothing to pay.
    EXPECT_EQ(lines[0].price, 0);

    m.height->height = 1.0f;  // the saved value exactly: no line
    EXPECT_EQ(m.bill().size(), 1u);
    // The bill reads the field itself, so the new height counts without a call to apply().
    m.height->height = 1.25f;
    lines = m.bill();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].item, "height");
    EXPECT_EQ(lines[1].price, 1000);
}

TEST(VehicleMods, SaveLoadAndRevertGoThroughTheUnitsDataBlock) {
    UnitWorld uw;
    ModdedUnit m(uw);
    m.choose(2);
    m.height->height = 1.3f;
    m.height->apply();
    // Setting the field alone leaves the wheels as they were; apply() carries the height to them.
    EXPECT_FLOAT_EQ(m.wheels[0]->suspensionFactor, 1.3f);

    MemoryStream stream;
    BinaryWriter w(stream);
    m.unit->save(w);  // paying: the current choice becomes the saved one
    EXPECT_TRUE(m.bill().empty());

    m.choose(1);
    m.height->height = 0.8f;
    // Both mods now differ from what was just saved, which gives one line each.
    EXPECT_EQ(m.bill().size(), 2u);
    // Goes back to the last save, option 2 and height 1.3, and not to the defaults of a new
    // vehicle. The height is applied to the wheels as well.
    m.point->revertAll();
    EXPECT_EQ(m.rims->actual.get(), m.options[2]);
    EXPECT_FLOAT_EQ(m.height->height, 1.3f);
    EXPECT_FLOAT_EQ(m.wheels[1]->suspensionFactor, 1.3f);

    // A second vehicle of the same make reads the block back.
    ModdedUnit other(uw, 1);
    // Taken only after the unit has finished writing, then moved into a second stream for reading.
    auto bytes = stream.takeBytes();
    MemoryStream in(std::move(bytes));
    BinaryReader r(in);
    other.unit->load(r);
    EXPECT_EQ(other.rims->actual.get(), other.options[2]);
    EXPECT_TRUE(other.options[2]->gameObject()->activeSelf());
    EXPECT_FALSE(other.options[0]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(other.height->height, 1.3f);
    // Loaded values count as saved, so the second vehicle owes nothing for them.
    EXPECT_TRUE(other.bill().empty());
}

// A part that is inactive while its vehicle is restored wakes only when it is first shown: the choice
// restored into its mods must survive that first wake.
TEST(VehicleMods, AChoiceRestoredIntoAHiddenPartSurvivesItsFirstShowing) {
    UnitWorld uw;
    ModdedUnit m(uw);
    m.choose(2);
    m.height->height = 1.3f;
    MemoryStream stream;
    BinaryWriter w(stream);
    m.unit->save(w);

    ModdedUnit hidden(uw, 1, false);
    auto bytes = stream.takeBytes();
    MemoryStream in(std::move(bytes));
    BinaryReader r(in);
    // The load comes before the mods have ever woken. Their first wake, caused by the activation
    // below, must notice this and not put the defaults over the loaded values.
    hidden.unit->load(r);
    hidden.point->gameObject()->setActive(true);
    // Waking happens on activation and starting in the following step, so the checks below cover
    // both.
    uw.w.step();
    EXPECT_EQ(hidden.rims->actual.get(), hidden.options[2]);
    EXPECT_TRUE(hidden.options[2]->gameObject()->activeSelf());
    EXPECT_FALSE(hidden.options[0]->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hidden.height->height, 1.3f);
    EXPECT_TRUE(hidden.bill().empty()) << "what was restored is what is paid for";
    // The saved choice has to survive too: if only the current one did, this revert would lead to
    // option 0.
    hidden.point->revertAll();
    EXPECT_EQ(hidden.rims->actual.get(), hidden.options[2]);

    // Never loaded, a hidden part still wakes with its defaults.
    ModdedUnit fresh(uw, 2, false);
    // Assigned by hand with no load behind it, so the wake replaces it with option 0. Only a load
    // protects a value.
    fresh.rims->actual = fresh.options[1];
    fresh.point->gameObject()->setActive(true);
    EXPECT_EQ(fresh.rims->actual.get(), fresh.options[0]);
    EXPECT_FLOAT_EQ(fresh.height->height, 1.0f);
}

TEST(VehicleMods, StoredDataOfTheWrongShapeFallsBackToDefaults) {
    UnitWorld uw;
    ModdedUnit m(uw);
    ModData d;
    // A value of the wrong kind is treated as absent: no conversion is tried, not even from the
    // int 3 to a float height.
    d.put("obj", std::string("two"));  // wrong kind
    d.put("height", 3);                // an int, not a float
    m.rims->load(d);
    m.height->load(d);
    EXPECT_EQ(m.rims->actual.get(), m.options[0]);
    EXPECT_FLOAT_EQ(m.height->height, 1.0f);

    ModData missing;
    // Unlike a wrong kind, this is a proper index that matches none of the options 0 to 2. The
    // choice then becomes null instead of falling back to option 0, so code that reads it must
    // expect null.
    missing.put("obj", 7);  // no such option: nothing shown, nothing charged
    m.rims->load(missing);
    EXPECT_EQ(m.rims->actual.get(), nullptr);
    for (auto* o : m.options) EXPECT_FALSE(o->gameObject()->activeSelf());
    EXPECT_TRUE(m.bill().empty());
}

TEST(VehicleMods, CopyAndPasteMatchModsById) {
    UnitWorld uw;
    ModdedUnit m(uw);
    m.choose(1);
    // The clip maps each mod's id to that mod's current data. Its size is checked first because
    // clip["rims"] would quietly add an empty entry if the key were missing.
    auto clip = m.point->copyData();
    ASSERT_EQ(clip.size(), 2u);
    EXPECT_EQ(modValueOr<std::int32_t>(clip["rims"], "obj", -1), 1);
    EXPECT_TRUE(m.rims->savedData().empty());  // copying stores nothing

    ModdedUnit b(uw, 1);
    // With both ids changed, nothing in the clip matches, so pasting leaves this vehicle as it
    // was.
    b.rims->id = "bumpers";
    b.height->id = "ride";
    b.point->pasteData(clip);
    EXPECT_EQ(b.rims->actual.get(), b.options[0]);
    EXPECT_TRUE(b.bill().empty());

    b.rims->id = "rims";
    // Only the rims match now. Pasting changes the current choice and not the saved one, hence one
    // line on the bill.
    b.point->pasteData(clip);
    EXPECT_EQ(b.rims->actual.get(), b.options[1]);
    EXPECT_EQ(b.bill().size(), 1u);  // a pasted choice is unpaid
}

TEST(VehicleMods, OptionListsKeepGapsOnTheirOwnChildrenButNotThroughATemplate) {
    test::TestWorld w;
    GameObject* tplObj = w.create("Template");
    tplObj->setActive(false);
    auto* tpl = tplObj->addComponent<OptionGroupMod>();
    addOption(tplObj->transform(), 0, 10);
    // Index 1 is left out on purpose to make a gap.
    addOption(tplObj->transform(), 2, 30);
    auto& own = tpl->getOptions();
    // In a mod's own list the position equals the option's i, so the gap is a null entry that
    // callers have to skip.
    ASSERT_EQ(own.size(), 3u);
    EXPECT_TRUE(own[0] && !own[1] && own[2]);

    GameObject* parent = w.create("Body");
    GameObject* modObj = GameObject::create("Rims", parent->transform());
    // The offset shows whether the world placement is kept: the copies must stay at x = 5 under a
    // parent at the origin, where losing it would put them at 0.
    modObj->transform()->setLocalPosition({5, 0, 0});
    // Held inactive until the template and the flag are set, since waking is what picks and shows
    // the first option.
    modObj->setActive(false);
    auto* mod = modObj->addComponent<OptionGroupMod>();
    mod->group = tpl;
    mod->optimize = true;
    modObj->setActive(true);
    auto& copies = mod->getOptions();
    // A list taken through a template has no gaps, so position and index part ways: the entry at
    // position 1 has i = 2. Look at i, not at the position, to identify an option here.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->i, 0);
    EXPECT_EQ(copies[1]->i, 2);
    EXPECT_NE(copies[0].get(), own[0].get());
    // Moved up to the mod's parent with their world placement kept.
    EXPECT_EQ(copies[0]->transform()->parent(), parent->transform());
    EXPECT_FLOAT_EQ(copies[0]->transform()->position().x, 5.0f);
    // The default choice is made among the copies, so the first is shown and the other hidden,
    // although the template stays inactive.
    EXPECT_TRUE(copies[0]->gameObject()->activeSelf());
    EXPECT_FALSE(copies[1]->gameObject()->activeSelf());
}

TEST(VehicleMods, SelectingAPointFocusesFlagsAndTellsTheMenu) {
    UnitWorld uw;
    ModdedUnit m(uw);
    Vector3 camPos;
    Quaternion camRot;
    ModPoint* selected = nullptr;
    bool released = false;
    // Passes each call on to a function the test supplies. Calling an empty std::function throws,
    // so all three have to be set before the point is selected.
    struct Workshop : WorkshopHost::Null {
        std::function<void(Vector3, Quaternion)> focused;
        std::function<void(ModPoint*)> selected;
        std::function<void()> released;
        void focusOn(Vector3 p, Quaternion q) override { focused(p, q); }
        void pointSelected(ModPoint* p) override { selected(p); }
        void releaseFocus() override { released(); }
    };
    auto& workshop = test::installHost<WorkshopHost, Workshop>();
    workshop.focused = [&](Vector3 p, Quaternion q) {
        camPos = p;
        camRot = q;
    };
    workshop.selected = [&](ModPoint* p) { selected = p; };
    workshop.released = [&] { released = true; };
    m.uw.w.step();  // the point starts and makes its buttons child
    ModPointButtons* buttons = nullptr;
    // The buttons are created by the point itself, so the test has to look for them among its
    // children.
    for (auto* c : m.point->transform()->children())
        if (auto* b = c->gameObject()->getComponent<ModPointButtons>()) buttons = b;
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->gameObject()->name(), "ModPoint");
    // Places the camera 3 behind the point along z. Looking at the point from there means facing
    // +z, which is the rotation expected below.
    buttons->viewOffset = {0, 0, -3};
    m.point->view = true;
    // Names the flag that is raised while the point is selected and lowered when it is deselected.
    m.point->selectState = "WheelsSelected";
    m.point->select(buttons);
    EXPECT_EQ(selected, m.point);
    Vector3 at = m.point->transform()->position();
    EXPECT_NEAR((camPos - (at + Vector3{0, 0, -3})).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(((camRot * Vector3::forward()) - Vector3::forward()).magnitude(), 0.0f, 1e-4f);
    // The fallback is the opposite of the expected value here and after deselect(), so a flag that
    // was never written fails both checks.
    EXPECT_TRUE(m.unit->s->getBool("WheelsSelected", false));
    m.point->deselect();
    EXPECT_TRUE(released);
    EXPECT_FALSE(m.unit->s->getBool("WheelsSelected", true));
}

TEST(VehicleMods, PanelRevertPutsTheStoredChoiceBackAndRefreshes) {
    // Counts refreshes in place of redrawing anything.
    struct Panel : Cloneable<Panel, ModRevertButton> {
        int refreshes = 0;
        void refreshFromMod() override { ++refreshes; }
    };
    UnitWorld uw;
    ModdedUnit m(uw);
    auto* panel = m.uw.w.create("Panel")->addComponent<Panel>();
    // The panel has to know its mod before revert() has something to act on.
    panel->bind(m.rims);
    m.choose(2);
    panel->revert();
    EXPECT_EQ(m.rims->actual.get(), m.options[0]);
    // The total over binding, choosing and reverting: one refresh, so the panel redraws once for a
    // revert.
    EXPECT_EQ(panel->refreshes, 1);
}

// Words begin after a space or an underscore, and both marks are kept. A word gets a capital first
// letter and small letters after it, unless it is wholly in capitals, in which case it stays as it
// is.
TEST(VehicleMods, TitleCaseLikeTheSpendNames) {
    EXPECT_EQ(toTitleCase("body_paint"), "Body_Paint");
    EXPECT_EQ(toTitleCase("BODY front_type"), "BODY Front_Type");
    EXPECT_EQ(toTitleCase("wHEELS"), "Wheels");
}

TEST(VehicleMods, HeightTurnsTheStretchAnchorTowardsTheMeanSuspensionTravel) {
    UnitWorld uw;
    ModdedUnit m(uw);
    GameObject* a = GameObject::create("Anchor", m.point->transform());
    // Set 1 forward of the mod, so the expected direction is slanted and cannot be confused with
    // straight down.
    a->transform()->setLocalPosition({0, 0, 1});
    m.height->stretchAnchor = a->transform();
    m.height->height = 2.0f;
    m.height->apply();
    // Two wheels of travel 0.3 at factor 2: the target sits 0.6 below the mod.
    Vector3 target = m.height->transform()->position() - m.height->transform()->up() * 0.6f;
    // Seen from the mod, the target is (0, -0.6, 0) and the anchor (0, 0, 1). The difference (0,
    // -0.6, -1) normalises to about (0, -0.51, -0.86).
    Vector3 want = (target - a->transform()->position()).normalized();
    EXPECT_NEAR((a->transform()->forward() - want).magnitude(), 0.0f, 1e-4f);
    // The wheels get the plain factor of 2; the travel of 0.6 is used only for the anchor.
    EXPECT_FLOAT_EQ(m.wheels[0]->suspensionFactor, 2.0f);
}
