/*
 * Finds the mesh for a game object and turns it into world bounds and render items; both go
 * through drawnMesh().
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::drawnMesh() const {
    GameObject* g = gameObject();
    if (!g) return nullptr;
    // A MeshFilter wins even when its mesh is null; the MeshSource is then not asked. sharedMesh()
    // is used because mesh() would make a private copy.
    if (auto* f = g->getComponent<MeshFilter>()) return f->sharedMesh().get();
    if (auto* s = g->getComponent<MeshSource>()) return s->providedMesh();
    return nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = drawnMesh();
    if (!m || !transform()) return Bounds(transform() ? transform()->position() : Vector3(), Vector3());
    return m->bounds().transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::collect(const RenderContext& ctx, std::vector<RenderItem>& out) {
    addItemsForMesh(drawnMesh(), transform()->localToWorldMatrix(), ctx, out);
}

}  // namespace engine
