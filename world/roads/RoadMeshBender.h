#pragma once
#include <mutex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "world/objects/SafeMesh.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
class MeshCollider;
}  // namespace engine

// One piece of a road template: the repeating mesh of a slot, or one of its two caps. Analysed once
// (bendMesh) before road elements bend copies of it along their paths: where every vertex lies across,
// above and along the piece, the piece's length, and which vertex of the start face sits where a
// vertex of the end face does, so consecutive copies can be welded. Normals stay in the mesh's own
// frame and are read x across, y along, z up.
class RoadMeshBender : public engine::Cloneable<RoadMeshBender> {
public:
    const char* typeName() const override { return "RoadMeshBender"; }

    engine::Ref<RoadMeshBender> start;
    engine::Ref<RoadMeshBender> end;
    bool isStartEnd = false;
    float threshold = 0.01f;
    bool uv_uniformScale = false;
    bool merge = false;

    // ---- analysis (fixed once bendMesh ran) ----
    SafeMesh mesh;
    std::vector<engine::Vector3> vs;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Vector4> uv2;
    std::vector<engine::Vector3> ns;
    std::vector<engine::Vector3> vertexOffset;
    float size = 0.0f;
    std::vector<bool> isStart, isEnd;
    std::vector<int> startVertices, endVertices;
    std::vector<int> vertexConnected;

    bool analysed() const { return analysed_; }
    // The one-time analysis; later calls change nothing. Frame thread (reads the live mesh).
    void bendMesh(engine::Vector3 axis, engine::Vector3 up);
    // The same from a plain mesh and the bender's pose (tests, tools).
    void analyse(const SafeMesh& source, const engine::Matrix4x4& pose, engine::Vector3 axis, engine::Vector3 up);

private:
    bool analysed_ = false;
};
