/*
 * Checks two components that replace a renderer's materials when their object becomes active. One
 * picks a random paint variant shared between models, the other writes a named state's values to
 * private material copies. The helpers build each object inactive, fill in the fields and then
 * activate it, so the renderer or interior they return already shows the result. Tests that depend
 * on random picks seed the generator first, which makes each run repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestWorld.h"
#include "core/components/InteriorSpaceObject.h"
#include "vehicles/workshop/MaterialRandomizer.h"
#include "vehicles/workshop/MaterialVarsApplier.h"

using namespace engine;

namespace {

// Each call makes a new material, so two with the same name are still different pointers. Tests
// rely on that to tell a copy from the original.
std::shared_ptr<Material> named(const char* name) {
    auto m = Material::create("Standard");
    m->setName(name);
    return m;
}

// A model whose renderer has two "Paint" slots and a "Glass" slot, randomised from `skins`.
MeshRenderer* randomModel(test::TestWorld& w, const std::shared_ptr<Material>& paint, RandomPaintSkins* skins) {
    GameObject* o = w.create("Car");
    o->setActive(false);
    auto* rnd = o->addComponent<MaterialRandomizer>();
    rnd->mat = paint;
    rnd->group = skins;
    auto* r = GameObject::create("Body", o->transform())->addComponent<MeshRenderer>();
    r->setSharedMaterials({paint, named("Glass"), paint});
    o->setActive(true);
    return r;
}

}  // namespace

TEST(RandomPaint, ModelsShareOneVariantPerSkinAndEveryMatchingSlotGetsTheSame) {
    test::TestWorld w;
    auto* skins = w.create("Skins")->addComponent<RandomPaintSkins>();
    skins->skins = {{Color::red(), Texture2D::create(2, 2)}, {Color::blue(), nullptr}};
    auto paint = named("Paint");

    // Both skins must turn up among the twelve picks. With even odds, all twelve would be the same
    // about once in 2048 seeds, and a fixed seed keeps the outcome the same on each run.
    Random::initState(7);
    std::vector<MeshRenderer*> models;
    for (int i = 0; i < 12; ++i) models.push_back(randomModel(w, paint, skins));
    // Holds pointers and not colours: a private copy per model would give twelve entries even with
    // only two colours in use.
    std::set<Material*> seen;
    for (auto* r : models) {
        auto m = r->sharedMaterials();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0], m[2]);
        EXPECT_EQ(m[1]->name(), "Glass");
        EXPECT_NE(m[0], paint);
        EXPECT_TRUE(m[0]->color() == Color::red() || m[0]->color() == Color::blue());
        seen.insert(m[0].get());
    }
    EXPECT_EQ(seen.size(), 2u);  // two skins, two shared materials for all twelve models
    EXPECT_EQ(MaterialRandomizer::variants(paint, *skins).size(), 2u);

    auto* emptyGroup = w.create("None")->addComponent<RandomPaintSkins>();
    auto other = named("Other");
    EXPECT_EQ(randomModel(w, other, emptyGroup)->sharedMaterials()[0], other);  // no skins: unchanged
}

TEST(RandomPaint, VarsApplierSetsTheNamedStateOnItsOwnMaterialInstances) {
    test::TestWorld w;
    auto glass = named("Glass"), body = named("Body");
    // `testState` names the state applied when the object is activated. The returned renderer
    // shows the outcome.
    auto make = [&](const std::string& testState) {
        GameObject* o = w.create("Lamp");
        o->setActive(false);
        auto* r = o->addComponent<MeshRenderer>();
        r->setSharedMaterials({body, glass});
        auto* a = o->addComponent<MaterialVarsApplier>();
        // The flag in each entry decides which value counts: true writes the colour, false the
        // number. "Glass" is the name of the material the state applies to, so slot 0 is not its
        // target.
        MaterialVarsState on{"On", "Glass", {{"_EmissionColor", true, Color::yellow(), 0}, {"_Glow", false, {}, 2.5f}}, 0};
        a->states = {on};
        a->test = testState;
        o->setActive(true);
        return r;
    };
    auto* lit = make("On");
    auto mats = lit->sharedMaterials();
    EXPECT_NE(mats[1], glass);  // its own instance
    EXPECT_EQ(mats[1]->getColor("_EmissionColor"), Color::yellow());
    EXPECT_FLOAT_EQ(mats[1]->getFloat("_Glow"), 2.5f);
    EXPECT_FLOAT_EQ(glass->getFloat("_Glow"), 0.0f);  // the shared material is untouched

    // An empty or unknown state name makes no copy at all; the slot still holds the very same
    // pointer.
    for (const char* none : {"", "Off"}) {
        auto* plain = make(none);
        EXPECT_EQ(plain->sharedMaterials()[1], glass);
    }
}

// Each randomised copy gets an interior light of its own in 0..1; a group without skins changes
// nothing, the interior included.
TEST(RandomPaint, RandomizerGivesTheInteriorOnItsObjectARandomIntensity) {
    test::TestWorld w;
    auto* skins = w.create("Skins")->addComponent<RandomPaintSkins>();
    skins->skins = {{Color::red(), nullptr}, {Color::green(), nullptr}};
    auto* emptyGroup = w.create("None")->addComponent<RandomPaintSkins>();
    auto paint = named("InteriorPaint");
    Random::initState(3);
    auto make = [&](RandomPaintSkins* group, bool interiorBelow) {
        GameObject* o = w.create("Bus");
        o->setActive(false);
        auto* rnd = o->addComponent<MaterialRandomizer>();
        rnd->mat = paint;
        rnd->group = group;
        // The interior sits either on the randomizer's own object or on a child, to show how far
        // the search reaches.
        GameObject* holder = interiorBelow ? GameObject::create("Cabin", o->transform()) : o;
        auto* interior = holder->addComponent<InteriorSpaceObject>();
        // Lies outside 0..1, so an intensity that was never written can be told from a drawn one.
        interior->intensity = -1.0f;
        o->setActive(true);
        return interior;
    };
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        float v = make(skins, false)->intensity;
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        seen.insert(v);
    }
    // Allows for some repeats among twenty draws but rules out one value per paint variant, since
    // two skins could give no more than two values.
    EXPECT_GT(seen.size(), 10u) << "copies differ";
    EXPECT_FLOAT_EQ(make(skins, true)->intensity, -1.0f) << "only an interior on the randomizer's own object";
    EXPECT_FLOAT_EQ(make(emptyGroup, false)->intensity, -1.0f) << "no skins: nothing changes";
}
