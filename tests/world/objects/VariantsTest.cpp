/*
 * Builds small object trees in a TestWorld and checks how a chosen index reaches the scene. One
 * kind of choice leaves a single child active, the other swaps the material in matching renderer
 * slots. A test sets the choice through choose(), or writes the field and calls apply(), then
 * reads the result from active flags, shared materials or the saved bag.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"
#include "world/objects/Variants.h"

using namespace engine;

TEST(VariantsTest, AVariantObjectShowsOnlyItsChoice) {
    test::TestWorld w;
    GameObject* root = w.create("House");
    auto* v = root->addComponent<VariantObject>();
    GameObject* a = GameObject::create("A", root->transform());
    GameObject* b = GameObject::create("B", root->transform());
    v->os = {a, b};
    OptionProperties none;
    v->load(none);
    EXPECT_EQ(v->choice, 0) << "a bag without the key keeps the choice";
    v->apply();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // Index 1 is b in os, and choose() switches the children by itself, with no apply() after it.
    v->choose(1, false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    OptionProperties saved;
    v->save(saved);
    ASSERT_TRUE(saved.find("actual"));
    EXPECT_EQ(std::get<std::int32_t>(*saved.find("actual")), 1);
    v->choice = 7;
    // The field was written directly, so apply() has to follow before the children change; 7 lies
    // past the two entries of os.
    v->apply();
    EXPECT_FALSE(a->activeSelf() || b->activeSelf()) << "a choice that is no variant hides them all";
}

// The slots holding the template material (its name without " (Instance)", spaces aside) take the
// choice, and keep taking later choices.
TEST(VariantsTest, AMaterialVariantReplacesTheTemplatesSlots) {
    test::TestWorld w;
    GameObject* root = w.create("Shop");
    auto* option = root->addComponent<MaterialVariantObject>();
    auto brick = Material::create("Standard");
    brick->setName("Brick");
    auto glass = Material::create("Standard");
    glass->setName("Glass");
    auto* r = GameObject::create("Walls", root->transform())->addComponent<MeshRenderer>();
    r->setSharedMaterials({brick, glass});
    // A copy is a different object from the brick in the slot, so the slot can be matched by name
    // but not by comparing pointers.
    option->mat = Material::create(*brick);
    option->mat->setName("Brick (Instance)");
    auto red = Material::create("Standard"), blue = Material::create("Standard");
    option->group.materials = {red, blue};
    option->apply();
    EXPECT_EQ(r->sharedMaterials()[0], red);
    EXPECT_EQ(r->sharedMaterials()[1], glass);
    option->choose(1);
    EXPECT_EQ(r->sharedMaterials()[0], blue) << "the same slot, though it no longer holds the template";
    EXPECT_EQ(option->defaultIcon(), OptionIcon::Material);
}
