/*
 * Keeps one process-wide immediate-mode state and turns it into draw calls on the current
 * RenderDevice. Vertices gathered between begin and end become an indexed scratch mesh, which goes
 * through the same submit step as drawMesh. The target is looked up at the moment of drawing, so a
 * change of the active render texture takes effect at the next end, drawMesh or clear. Nothing is
 * drawn without a material.
 */
#include "engine/render/GL.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
struct State {
    std::vector<Matrix4x4> stack;
    Matrix4x4 modelview;
    Matrix4x4 projection = Matrix4x4::ortho(0, 1, 0, 1, -1, 100);
    // Not owned: the material has to stay alive until the last end or drawMesh that uses it.
    const Material* material = nullptr;
    GL::Mode mode = GL::TRIANGLES;
    bool inBegin = false;
    std::vector<Vector3> verts;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    Color color = Color::white();
    Vector2 uv;
    bool invert = false;
    bool hasViewport = false;
    Rect viewport;
    // Compared with the active target and never dereferenced; null stands for the screen.
    RenderTexture* viewportTarget = nullptr;
};
State& st() {
    static State s;
    return s;
}

// A viewport set through GL::viewport counts only while the target it was set for is active;
// otherwise the whole target is used. Float rectangles are truncated to whole pixels.
RectInt targetRect() {
    State& s = st();
    RenderTexture* rt = RenderTexture::active();
    if (s.hasViewport && s.viewportTarget == rt)
        return {int(s.viewport.x), int(s.viewport.y), int(s.viewport.width), int(s.viewport.height)};
    return rt ? RectInt{0, 0, rt->width(), rt->height()} : RectInt{0, 0, Screen::width(), Screen::height()};
}
// Draws into the active target with the immediate-mode matrices and material.
void submit(const Mesh& mesh, const Matrix4x4& model, int submesh) {
    State& s = st();
    RenderDevice& dev = RenderDevice::current();
    dev.setRenderTarget(RenderTexture::active(), 0);
    dev.setViewport(targetRect());
    CameraState cs;
    cs.view = s.modelview;
    cs.projection = s.projection;
    dev.setCameraState(cs);
    DrawCall d;
    d.mesh = &mesh;
    d.submesh = submesh;
    d.material = s.material;
    d.model = model;
    d.invertCulling = s.invert;
    dev.draw(d);
}
}  // namespace

// The stack holds modelviews alone, so popMatrix does not bring back a projection replaced by
// loadOrtho or loadPixelMatrix.
void GL::pushMatrix() { st().stack.push_back(st().modelview); }
void GL::popMatrix() {
    if (st().stack.empty()) return;
    st().modelview = st().stack.back();
    st().stack.pop_back();
}
void GL::loadIdentity() { st().modelview = Matrix4x4::identity(); }
void GL::loadOrtho() {
    st().projection = Matrix4x4::ortho(0, 1, 0, 1, -1, 100);
    st().modelview = Matrix4x4::identity();
}
void GL::loadPixelMatrix() {
    RectInt r = targetRect();
    st().projection = Matrix4x4::ortho(0, float(r.width), 0, float(r.height), -1, 100);
    st().modelview = Matrix4x4::identity();
}
void GL::loadProjectionMatrix(const Matrix4x4& m) { st().projection = m; }
// Multiplied on the right, so the matrix added last is applied to the vertices first.
void GL::multMatrix(const Matrix4x4& m) { st().modelview = st().modelview * m; }
Matrix4x4 GL::modelview() { return st().modelview; }
void GL::setModelview(const Matrix4x4& m) { st().modelview = m; }
void GL::setMaterial(const Material* m) { st().material = m; }
bool GL::invertCulling() { return st().invert; }
void GL::setInvertCulling(bool invert) { st().invert = invert; }

void GL::viewport(Rect r) {
    st().hasViewport = true;
    st().viewport = r;
    st().viewportTarget = RenderTexture::active();
}

void GL::begin(Mode mode) {
    State& s = st();
    s.mode = mode;
    s.inBegin = true;
    s.verts.clear();
    s.colors.clear();
    s.uvs.clear();
}

// Each vertex takes the colour and texture coordinate in force now, so those are set before it.
// Both carry over to later vertices and later begin calls.
void GL::vertex(Vector3 v) {
    State& s = st();
    if (!s.inBegin) return;
    s.verts.push_back(v);
    s.colors.push_back(s.color);
    s.uvs.push_back(s.uv);
}
void GL::texCoord2(float u, float v) { st().uv = {u, v}; }
void GL::color(Color c) { st().color = c; }

void GL::end() {
    State& s = st();
    if (!s.inBegin) return;
    // Cleared before the early return below, so a batch without a material is still closed.
    s.inBegin = false;
    if (!s.material || s.verts.empty()) return;
    std::vector<uint32_t> idx;
    MeshTopology topo = MeshTopology::Triangles;
    uint32_t n = uint32_t(s.verts.size());
    switch (s.mode) {
        case LINES:
            topo = MeshTopology::Lines;
            for (uint32_t i = 0; i + 1 < n; i += 2) idx.insert(idx.end(), {i, i + 1});
            break;
        case LINE_STRIP:
            topo = MeshTopology::Lines;
            for (uint32_t i = 0; i + 1 < n; ++i) idx.insert(idx.end(), {i, i + 1});
            break;
        case TRIANGLES:
            for (uint32_t i = 0; i + 2 < n; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
            break;
        case TRIANGLE_STRIP:
            for (uint32_t i = 0; i + 2 < n; ++i) {
                // Odd triangles swap their first two corners to keep the winding of the even ones:
                // four vertices give 0,1,2 and 2,1,3. Without it, culling would remove every other
                // triangle.
                if (i % 2 == 0) idx.insert(idx.end(), {i, i + 1, i + 2});
                else idx.insert(idx.end(), {i + 1, i, i + 2});
            }
            break;
        case QUADS:
            for (uint32_t i = 0; i + 3 < n; i += 4) idx.insert(idx.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
            break;
    }
    // One mesh is refilled for each batch instead of making a new GPU mesh each time. It is never
    // deleted.
    static Mesh* scratch = [] {
        auto* m = new Mesh();
        m->setName("GL immediate");
        m->markDynamic();
        return m;
    }();
    scratch->clear();
    scratch->setVertices(s.verts);
    scratch->setColors(s.colors);
    scratch->setUVs(0, s.uvs);
    scratch->setIndices(std::move(idx), topo, 0);
    submit(*scratch, Matrix4x4::identity(), 0);
}

void GL::drawMesh(const Mesh& mesh, const Matrix4x4& matrix, int submesh) {
    if (st().material) submit(mesh, matrix, submesh);
}

void GL::clear(bool clearDepth, bool clearColor, Color background) {
    RenderDevice& dev = RenderDevice::current();
    dev.setRenderTarget(RenderTexture::active(), 0);
    dev.setViewport(targetRect());
    // The device takes colour before depth, the reverse of this method's own parameters.
    dev.clear(clearColor, clearDepth, background);
}

}  // namespace engine
