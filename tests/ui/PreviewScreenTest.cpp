// The character's preview screen: one part selector per skin slot of the player however often it
// opens, the selectors stepping through a slot's parts (wrapping) and dressing the player, and the
// picture rendered again after each change but not every frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "environment/player/Player.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/MenuNavigator.h"
#include "ui/ObjectIconRenderer.h"
#include "ui/PreviewScreen.h"
#include "ui/SkinPartSelector.h"

using engine::GameObject;
using engine::PrimitiveType;
using engine::Primitives;

namespace {

// Puts the menus and a player with two skin slots into the world: the template's hair at index 0
// and a shirt of three parts at index 1. The tests rely on these indices and on the slot name
// "shirt".
class PreviewScreenTest : public test::ScreenTest {
protected:
    PreviewScreenTest() {
        make(MenuNavigator::templatePath);
        make(Player::templatePath);
        // The player's instance is read only after a frame has run on the new copies.
        world.step();
        player = Player::instance;
        // A second slot of three parts beside the template's hair.
        GameObject* shirts = world.create("Shirts");
        shirts->transform()->setParent(player->transform(), false);
        PlayerSkins shirt;
        shirt.name = "shirt";
        shirt.showName = "Shirt";
        for (int i = 0; i < 3; ++i) {
            GameObject* part = Primitives::create(PrimitiveType::Cube, "Shirt" + std::to_string(i));
            part->transform()->setParent(shirts->transform(), false);
            shirt.skins.push_back(part);
        }
        player->skins.push_back(std::move(shirt));
        // The slot was added after the player came alive, so the skins are applied again to take
        // in its parts.
        player->applySkins();
    }

    // Goes to the menu and then calls show itself. A null screen is reported without ending the
    // test, because a fatal assertion cannot be used in a function that returns a value; callers
    // check the result before using it.
    PreviewScreen* open() {
        MenuNavigator::instance->go("PreviewMenu");
        EXPECT_NE(PreviewScreen::instance, nullptr);
        if (PreviewScreen::instance) PreviewScreen::instance->show();
        return PreviewScreen::instance;
    }

    // Looks only at the direct children of the view, in sibling order, so an index in the result
    // can be compared with the slot index.
    std::vector<SkinPartSelector*> selectors(PreviewScreen* screen) {
        std::vector<SkinPartSelector*> out;
        for (engine::Transform* c : screen->view->children())
            if (auto* s = c->gameObject()->getComponent<SkinPartSelector>()) out.push_back(s);
        return out;
    }

    Player* player = nullptr;
};

TEST_F(PreviewScreenTest, ShowMakesOneSelectorPerSkinSlotAndShowingAgainReplacesThem) {
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->skins.size(), 2u);
    // Chosen before the screen opens, so the label has to come from the player's state: index 2
    // reads as "Shirt: 3", since labels count from one.
    player->skins[1].actual = 2;
    PreviewScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(player->forceShowSkins);
    EXPECT_EQ(screen->bakeImage->o.get(), player->gameObject()) << "the picture shows the player";
    screen->show();
    // The rows are counted a frame later, so a removal that waits for the end of the frame has
    // taken place.
    world.step();
    auto rows = selectors(screen);
    ASSERT_EQ(rows.size(), 2u) << "showing twice leaves one selector per slot";
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->slot(), static_cast<int>(i)) << "in the player's order";
        EXPECT_TRUE(rows[i]->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(rows[0]->text->text(), "Hair: 1");
    EXPECT_EQ(rows[1]->text->text(), "Shirt: 3");
    EXPECT_FALSE(screen->baseItem->gameObject()->activeSelf()) << "the template stays hidden";

    screen->hide();
    EXPECT_FALSE(player->forceShowSkins);
    EXPECT_FALSE(screen->screen->activeSelf());
}

TEST_F(PreviewScreenTest, TheHairStaysVisibleInTheFirstPersonViewOnlyWhileTheScreenIsOpen) {
    ASSERT_EQ(player->cameraMode, 0);
    GameObject* hair = player->skins[0].skins[0].get();
    ASSERT_NE(hair, nullptr);
    EXPECT_FALSE(hair->activeSelf());
    PreviewScreen* screen = open();
    // The flag raised by show reaches the hair in the next frame, and hide needs a frame in the
    // same way before the hair goes again.
    world.step();
    EXPECT_TRUE(hair->activeSelf());
    screen->hide();
    world.step();
    EXPECT_FALSE(hair->activeSelf());
}

TEST_F(PreviewScreenTest, SelectorsStepThroughThePartsWrappingDressThePlayerAndRenderThePictureAgain) {
    PreviewScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    world.step(2);
    ObjectIconRenderer* icon = screen->bakeImage.get();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->picture(), nullptr);
    // A baseline taken after the picture exists; the three idle frames that follow must not raise
    // it.
    int renders = icon->renderCount();
    world.step(3);
    EXPECT_EQ(icon->renderCount(), renders) << "an unchanged picture is not rendered again";

    SkinPartSelector* shirt = selectors(screen).at(1);
    struct Case {
        int from;
        bool forward;
        int to;
    };
    // Both wraps and both plain steps over three parts: next from 2 gives 0, previous from 0 gives
    // 2.
    const Case cases[] = {{0, true, 1}, {2, true, 0}, {0, false, 2}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " next" : " previous"));
        // Written straight to the player without telling the selector, so the click must step from
        // the player's current part and not from a number the selector remembers.
        player->skins[1].actual = c.from;
        ASSERT_TRUE(ui.click(c.forward ? "Menus/PreviewMenu/Parts/Skin_shirt/Next" : "Menus/PreviewMenu/Parts/Skin_shirt/Previous"));
        EXPECT_EQ(player->skins[1].actual, c.to);
        EXPECT_EQ(shirt->text->text(), "Shirt: " + std::to_string(c.to + 1));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(player->skins[1].skins[i]->activeSelf(), i == c.to) << "part " << i;
        world.step();
        EXPECT_GT(icon->renderCount(), renders) << "the change is rendered";
        // The baseline moves on with each case, so every click has to cause a render of its own.
        renders = icon->renderCount();
    }
}

TEST_F(PreviewScreenTest, ThePictureRendersWhenTheObjectOrSizeChangesOrWhenInvalidated) {
    GameObject* holder = world.create("Icon");
    auto* rt = holder->addComponent<engine::RectTransform>();
    // The picture takes its pixel size from this rectangle, 64 by 32, once there is an object to
    // show.
    rt->setSizeDelta({64, 32});
    auto* icon = holder->addComponent<ObjectIconRenderer>();
    world.step();
    ASSERT_NE(icon->picture(), nullptr);
    EXPECT_EQ(icon->picture()->width(), 1) << "nothing to show: a 1x1 picture";

    icon->o = player->gameObject();
    world.step();
    ASSERT_EQ(icon->picture()->width(), 64);
    EXPECT_EQ(icon->picture()->height(), 32);
    int renders = icon->renderCount();
    // Assigning the same object must not count as a change, or code that sets it every frame would
    // render every frame.
    icon->o = player->gameObject();
    world.step(2);
    EXPECT_EQ(icon->renderCount(), renders) << "the same object again does not render";

    rt->setSizeDelta({80, 40});
    world.step();
    EXPECT_EQ(icon->renderCount(), renders + 1);
    EXPECT_EQ(icon->picture()->width(), 80);
    // Counts inactive cameras too, and is compared with a later count instead of zero because the
    // player's world may hold cameras of its own.
    size_t cameras = engine::findObjectsOfType<engine::Camera>(true).size();
    icon->invalidate();
    world.step();
    EXPECT_EQ(icon->renderCount(), renders + 2);
    EXPECT_EQ(engine::findObjectsOfType<engine::Camera>(true).size(), cameras) << "no temporary camera outlives the render";
    EXPECT_EQ(engine::GameObject::find("IconCopies"), nullptr);
    EXPECT_EQ(engine::GameObject::find("IconLight"), nullptr);
}

}  // namespace
