/*
 * Draws one textured quad over a whole target by setting target, viewport and camera state on the
 * current device, then issuing a single draw; none of these is restored afterwards.
 */
#include "engine/render/Graphics.h"

#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// A quad covering clip space, clockwise seen from the viewer.
const Mesh& fullScreenQuad() {
    // Built on the first call and never deleted, so no mesh destructor runs during static teardown
    // at exit.
    static Mesh* m = [] {
        auto* q = new Mesh();
        q->setVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        q->setUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        q->setTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
        return q;
    }();
    return *m;
}
}  // namespace

void Graphics::blit(Texture* source, RenderTexture* destination, const Material* material) {
    // Created on the first call even if the caller passes a material, then kept for later calls.
    static std::shared_ptr<Material> copy = Material::create("Hidden/Blit");
    const Material* mat = material ? material : copy.get();
    // The source goes into a per-draw block, so the shared material is left unmodified.
    PropertySheet block;
    // A non-owning handle: the source outlives this call.
    block.setTexture("_MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>(), source));
    RenderDevice& dev = RenderDevice::current();
    dev.setRenderTarget(destination, 0);
    // A null destination takes its size from the screen.
    dev.setViewport(destination ? RectInt{0, 0, destination->width(), destination->height()}
                                : RectInt{0, 0, Screen::width(), Screen::height()});
    CameraState cs;
    dev.setCameraState(cs);
    DrawCall d;
    d.mesh = &fullScreenQuad();
    d.material = mat;
    d.block = &block;
    dev.draw(d);
}

void Graphics::drawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int submesh) { GL::drawMesh(mesh, matrix, submesh); }

}  // namespace engine
