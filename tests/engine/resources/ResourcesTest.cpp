/*
 * Checks how asset paths are cleaned up and how assets are found, either from registered factories
 * or from files below a root folder. The fixture swaps the static registrations and file roots for
 * an empty set and a temporary folder, and puts the roots back afterwards. Each test creates a
 * world before it loads anything, because loaded assets are cached per runtime while registrations
 * outlive it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A component whose value shows whether a copy carried its fields over: a copy made afresh would
// hold 0, not the number set on the template.
struct Marker : Cloneable<Marker> {
    int value = 0;
};

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded at once. Binary mode keeps line ends as given.
    std::ofstream(p, std::ios::binary) << text;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The roots are static, so they are saved before being replaced; TearDown runs even when
        // an assertion ends a test early.
        saved = Resources::fileRoots();
        Resources::clearRegistrations();
        Resources::setFileRoots({dir.path()});
    }
    void TearDown() override {
        Resources::clearRegistrations();
        Resources::setFileRoots(saved);
    }
    test::TempDir dir;
    std::vector<std::filesystem::path> saved;
};

}  // namespace

TEST_F(ResourcesTest, NormaliseAndConfine) {
    struct Case {
        const char* in;
        const char* out;  // null: refused
    };
    const Case cases[] = {
        {"Vehicles/Tractor", "Vehicles/Tractor"},
        {"Vehicles\\Tractor", "Vehicles/Tractor"},
        {"./Vehicles//Tractor/", "Vehicles/Tractor"},
        {"Skins/../Vehicles/Tractor", "Vehicles/Tractor"},
        {"", ""},
        {"../secret", nullptr},
        {"Skins/../../secret", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:/Windows", nullptr},
    };
    for (const auto& c : cases) {
        auto n = Resources::normalize(c.in);
        // A null out means refusal, while an empty one is a valid result, so the two are kept
        // apart. In "Skins/../Vehicles/Tractor" the dots cancel Skins; in "Skins/../../secret" the
        // second pair has nothing left to cancel and would climb above the root.
        if (c.out) {
            ASSERT_TRUE(n.has_value()) << c.in;
            EXPECT_EQ(*n, c.out) << c.in;
        } else {
            EXPECT_FALSE(n.has_value()) << c.in;
        }
    }
    test::TestWorld w;
    EXPECT_EQ(Resources::load<TextAsset>("../outside"), nullptr);
    EXPECT_TRUE(w.logContains("Refused resource path: ../outside"));
}

TEST_F(ResourcesTest, RegisteredAssetsAreBuiltOncePerRuntime) {
    int builds = 0;
    Resources::registerAsset<TextAsset>("Texts/Hello", [&] {
        ++builds;
        return std::make_shared<TextAsset>("Hello", std::string_view("hi"));
    });
    {
        test::TestWorld w;
        auto* a = Resources::load<TextAsset>("Texts/Hello");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), "hi");
        // The backslash form is normalised first, so it finds the cached object and the factory
        // does not run again.
        EXPECT_EQ(Resources::load<TextAsset>("Texts\\Hello"), a);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(Resources::load<DataRecord>("Texts/Hello"), nullptr) << "another type is another asset";
    }
    test::TestWorld again;
    ASSERT_NE(Resources::load<TextAsset>("Texts/Hello"), nullptr);
    // One build per world makes two, which also shows that the DataRecord request did not run the
    // TextAsset factory.
    EXPECT_EQ(builds, 2) << "a new runtime builds afresh";
}

TEST_F(ResourcesTest, TemplatesAreCachedAndCopiedByInstantiate) {
    Resources::registerTemplate("Areas/PlayerTrigger", [] {
        GameObject* t = GameObject::createTemplate("PlayerTrigger");
        t->addComponent<Marker>()->value = 7;
        return t;
    });
    test::TestWorld w;
    GameObject* tpl = Resources::load<GameObject>("Areas/PlayerTrigger");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->isTemplate());
    // Loading hands out the shared template itself, so a change to it would reach later loads;
    // instantiate gives an independent object.
    EXPECT_EQ(Resources::load<GameObject>("Areas/PlayerTrigger"), tpl);
    GameObject* copy = instantiate(tpl);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->getComponent<Marker>()->value, 7);
    EXPECT_EQ(Resources::loadAll<GameObject>("Areas").size(), 1u);
    EXPECT_EQ(Resources::load<GameObject>("Areas/Missing"), nullptr);
}

TEST_F(ResourcesTest, FilesUnderTheRootsByPathWithoutExtension) {
    writeFile(dir / "Languages/Language_en.xml", "<root/>");
    writeFile(dir / "Trucks/Tractor.json", R"({"mass": 7000})");
    writeFile(dir / "Trucks/Trailers/Flatbed.json", R"({"mass": 5000})");
    writeFile(dir / "Trucks/Broken.json", "{ not json");
    test::TestWorld w;
    auto* lang = Resources::load<TextAsset>("Languages/Language_en");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->text(), "<root/>");
    auto* tractor = Resources::load<DataRecord>("Trucks/Tractor");
    ASSERT_NE(tractor, nullptr);
    EXPECT_EQ(tractor->json()["mass"].get<int>(), 7000);
    EXPECT_EQ(Resources::load<DataRecord>("Trucks/Broken"), nullptr);
    EXPECT_TRUE(w.logContains("Invalid file format"));
    auto all = Resources::loadAll<DataRecord>("Trucks");
    // Loading parses each file and drops the broken one, whereas list only names files and so
    // still reports three. The order follows the whole path: "Trucks/Tractor" precedes
    // "Trucks/Trailers/Flatbed" because c sorts before i.
    ASSERT_EQ(all.size(), 2u) << "the broken file is skipped, the sub-folder included";
    EXPECT_EQ(all[0]->name(), "Tractor");
    EXPECT_EQ(all[1]->name(), "Flatbed");
    auto names = Resources::list("Trucks");
    EXPECT_EQ(names, (std::vector<std::string>{"Trucks/Broken", "Trucks/Tractor", "Trucks/Trailers/Flatbed"}));
}
