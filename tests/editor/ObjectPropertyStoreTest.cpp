/*
 * Checks the key-value bag a game object carries as a component: an absent key or a value of the
 * wrong type gives the caller's default, and a second write under a key replaces the first. The
 * fixture builds a new world and an empty bag for each test, so no key carries over.
 */
#include <gtest/gtest.h>

#include "core/persistence/ObjectPropertyStore.h"
#include "tests/support/TestWorld.h"

namespace {

class ObjectPropertyStoreTest : public ::testing::Test {
protected:
    test::TestWorld w;
    ObjectPropertyStore* bag = w.create("Sign")->addComponent<ObjectPropertyStore>();
};

}  // namespace

TEST_F(ObjectPropertyStoreTest, AnswersDefaultsWithoutAddingKeys) {
    EXPECT_FALSE(bag->hasKey("size"));
    EXPECT_EQ(bag->getInt("size", 7), 7);
    EXPECT_EQ(bag->getString("text", "none"), "none");
    // Fails if one of the reads above stored its default under the key.
    EXPECT_FALSE(bag->hasKey("size"));
}

TEST_F(ObjectPropertyStoreTest, ASecondSetReplacesTheValueInItsPlace) {
    bag->setValue("a", 1);
    bag->setValue("b", "text");
    bag->setValue("a", 2);
    EXPECT_EQ(bag->getInt("a", 0), 2);
    EXPECT_EQ(bag->getString("b", ""), "text");
    bag->setValue("c", 2.5);
    bag->setValue("d", true);
    bag->setValue("e", engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(bag->getFloat("c", 0), 2.5f);
    EXPECT_TRUE(bag->getBool("d", false));
}

TEST_F(ObjectPropertyStoreTest, ReadsAcrossTypesOnlyBetweenNumbers) {
    bag->setValue("i", 3);
    bag->setValue("f", 2.5f);
    bag->setValue("g", 3.5f);
    bag->setValue("s", "12");
    bag->setValue("b", true);
    EXPECT_FLOAT_EQ(bag->getFloat("i", 0), 3.0f);
    EXPECT_EQ(bag->getInt("f", 0), 2);  // halves round to the even neighbour
    EXPECT_EQ(bag->getInt("g", 0), 4);
    // The default -1 differs from 12 and 1, so a converted string or bool would show.
    EXPECT_EQ(bag->getInt("s", -1), -1);
    EXPECT_EQ(bag->getInt("b", -1), -1);
    EXPECT_FALSE(bag->getBool("i", false));
    EXPECT_EQ(bag->getString("i", "d"), "d");
}
