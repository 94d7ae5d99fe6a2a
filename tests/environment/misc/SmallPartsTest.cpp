// Small environment parts: the stretch chain, constant screen scale, clickable world objects.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "environment/ClickableWorldObject.h"
#include "environment/misc/SmallEnvironmentParts.h"
#include "tests/support/TestWorld.h"
#include "vehicles/workshop/HeightMod.h"

using engine::GameObject;
using engine::Vector3;

// Three links, height 3, factor 1, stretch factor 0.5: the first moves 1 down, the second 0.5, the
// last stays.
TEST(StretchChain, BendsTheLinksWithTheHeight) {
    test::TestWorld w;
    GameObject* car = w.create("Car");
    auto* mod = car->addComponent<HeightMod>();
    mod->height = 3.0f;
    mod->stretchFactor = 0.5f;
    GameObject* a = w.create("A");
    a->transform()->setParent(car->transform(), false);
    GameObject* b = w.create("B");
    b->transform()->setParent(a->transform(), false);
    b->transform()->setLocalPosition({0, 0, 1});
    GameObject* c = w.create("C");
    c->transform()->setParent(b->transform(), false);
    c->transform()->setLocalPosition({0, 0, 1});
    a->addComponent<StretchChain>();
    w.step();
    EXPECT_NEAR(a->transform()->position().y, -1.0f, 1e-5);
    EXPECT_NEAR(b->transform()->position().y, -0.5f, 1e-5);
    EXPECT_NEAR(c->transform()->position().y, 0.0f, 1e-5);
}

TEST(ConstantScreenScale, TwiceAsFarIsTwiceAsLarge) {
    test::TestWorld w;
    GameObject* cam = w.create("Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    GameObject* near = w.create("Near");
    near->transform()->setPosition({0, 0, 10});
    near->addComponent<ConstantScreenScale>();
    GameObject* far = w.create("Far");
    far->transform()->setPosition({0, 0, 20});
    far->addComponent<ConstantScreenScale>();
    w.step();
    EXPECT_NEAR(far->transform()->localScale().x, 2.0f * near->transform()->localScale().x, 1e-5);
    EXPECT_NEAR(near->transform()->localScale().x, 10.0f * 0.025f, 1e-5);
}

// Hovered by the first one entered, selected by a click that is not a drag; the default view is one
// unit in front of the object looking back at it; with view off the camera stays.
TEST(ClickableWorldObject, HoverDragAndClickSelect) {
    test::TestWorld w;
    auto* selection = w.create("Selection")->addComponent<EditorPointerSelection>();
    GameObject* a = w.create("A");
    a->addComponent<engine::BoxCollider>();
    auto* ca = a->addComponent<ClickableWorldObject>();
    ca->view = false;
    GameObject* b = w.create("B");
    auto* cb = b->addComponent<ClickableWorldObject>();
    cb->view = false;
    w.step();
    EXPECT_EQ(a->layer(), engine::LayerMask::nameToLayer("ClickableUI"));
    EXPECT_EQ(ca->viewPoint().z, 1.0f);
    engine::PointerEventData e;
    ca->onPointerEnter(e);
    cb->onPointerEnter(e);
    EXPECT_EQ(selection->hovered(), ca) << "the first one entered stays hovered";
    cb->onPointerClick(e);
    EXPECT_EQ(selection->focused(), nullptr) << "not hovered: no selection";
    ca->onDrag(e);
    ca->onPointerClick(e);
    EXPECT_EQ(selection->focused(), nullptr) << "dragging: no selection";
    ca->onEndDrag(e);
    ca->onPointerClick(e);
    EXPECT_EQ(selection->focused(), ca);
    ca->onPointerExit(e);
    EXPECT_EQ(selection->hovered(), nullptr);
}
