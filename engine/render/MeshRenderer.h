#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

// Draws the mesh of the MeshFilter (or MeshSource) on its object with its materials, one per submesh;
// extra materials draw the last submesh again.
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {
public:
    const char* typeName() const override { return "MeshRenderer"; }
    Bounds bounds() const override;
    void collect(const RenderContext& ctx, std::vector<RenderItem>& out) override;
    const Mesh* drawnMesh() const;
};

}  // namespace engine
