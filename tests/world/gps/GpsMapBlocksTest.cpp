// GPS map blocks: merging in the map frame, building once every record has reported, and the map
// bounds grown by what the blocks hold.
#include <gtest/gtest.h>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Mesh.h"
#include "tests/support/TestWorld.h"
#include "world/gps/GpsMapBlocks.h"
#include "world/objects/SafeMesh.h"

using namespace engine;

namespace {

SafeMesh square(float size, float height) {
    SafeMesh m;
    m.vertices = {{0, height, 0}, {size, height, 0}, {size, height, size}, {0, height, size}};
    m.triangles.push_back({{0, 1, 2, 0, 2, 3}});
    return m;
}

struct BlockWorld : ::testing::Test {
    test::TestWorld w;
    std::shared_ptr<GpsMapBlocks> blocks = std::make_shared<GpsMapBlocks>();
    GameObject* root = nullptr;
    void SetUp() override {
        w.create("Dispatcher")->addComponent<MainThreadDispatcher>();
        root = w.create("GPS");
        blocks->root = root->transform();
        blocks->warmGraph = false;
        w.step(1);
    }
};

TEST_F(BlockWorld, AFlatBlockIsBuiltInTheMapFrameAndGrowsTheBounds) {
    ASSERT_EQ(blocks->blockCellOf({125, 0, 125}), Vector2Int(0, 0));
    auto made = blocks->getOrCreateBlock({0, 0});  // no store: made empty and built
    w.step(2);
    EXPECT_TRUE(made->isBuilt());
    EXPECT_FALSE(blocks->hasBounds()) << "a block with nothing in it is no piece of the map";

    made->addMesh(square(20, 3), SafeTransform::fromPosition({100, 0, 50}));
    made->requestBuild();
    w.step(2);
    ASSERT_TRUE(blocks->hasBounds()) << "roads at one height still make the map";
    EXPECT_EQ(blocks->bounds().min(), Vector3(100, 3, 50));
    EXPECT_EQ(blocks->bounds().max(), Vector3(120, 3, 70));
    // Drawn under the root at the block centre, vertices relative to it: the map position is kept.
    Transform* built = root->transform()->getChild(0);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->localPosition(), Vector3(125, 0, 125));
    auto mesh = built->gameObject()->getComponent<MeshFilter>()->sharedMesh();
    ASSERT_EQ(mesh->vertices().size(), 4u);
    EXPECT_EQ(mesh->vertices()[0] + built->localPosition(), Vector3(100, 3, 50));
}

TEST_F(BlockWorld, ABlockWaitsForEveryRecordAndDropsBadIndices) {
    auto a = std::make_shared<EditorPreObject>();
    auto b = std::make_shared<EditorPreObject>();
    auto block = std::make_shared<GpsMapBlock>(Vector3(125, 0, 125), std::vector<RecordPtr>{a, b}, blocks);
    SafeMesh broken = square(10, 0);
    broken.triangles[0].indexes = {0, 1, 2, 0, 2, 99};  // the second triangle names no vertex
    block->addMesh(broken, SafeTransform::fromPosition({0, 0, 0}));
    block->markObjectLoaded(a);
    w.step(2);
    EXPECT_FALSE(block->isBuilt()) << "one record still to come";
    block->markObjectLoaded(a);  // a repeated report changes nothing
    EXPECT_EQ(block->pendingCount(), 1u);
    EXPECT_EQ(block->vertexCount(), 4u);
    block->markObjectLoaded(b);
    w.step(2);
    EXPECT_TRUE(block->isBuilt()) << "built once the last record has reported";
    auto mesh = root->transform()->getChild(0)->gameObject()->getComponent<MeshFilter>()->sharedMesh();
    EXPECT_EQ(mesh->triangles(0).size(), 3u) << "the triangle naming a missing vertex is left out";
}

}  // namespace
