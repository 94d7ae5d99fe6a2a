/*
 * Renders a tree's parts once from the side into a colour picture and a normal picture, and
 * returns them with a material and a matrix that fits a unit quad to the tree. bake() measures the
 * parts, frames them with an orthographic camera, draws them twice into one render target, reads
 * the pixels back and pads the empty texels before making textures. It draws through the current
 * render device and leaves the render target set to none.
 */
#include "engine/render/TreeBillboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One mesh shared by all callers: 1 wide, centred on x, with its foot at y = 0, so the matrix from
// bake() can scale and lift it directly.
std::shared_ptr<Mesh> TreeBillboard::quad() {
    static std::shared_ptr<Mesh> mesh = [] {
        auto m = Mesh::create("Tree billboard");
        m->setVertices({{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}});
        m->setNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
        m->setUVs(0, std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->setTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
        // The shader turns and sizes the quad: any tree it stands for fits these bounds.
        Bounds b;
        // Half the quad's width is 0.5, so 0.75 on x and z covers it at any turn about the
        // vertical axis, with room to spare.
        b.setMinMax({-0.75f, 0, -0.75f}, {0.75f, 1, 0.75f});
        m->setBounds(b);
        return m;
    }();
    return mesh;
}

namespace {

// Texels the picture left empty take the colour of a filled neighbour, so that the smaller
// mipmaps of the outline blend towards the tree and not towards black.
void bleedIntoEmpty(std::vector<Color>& px, const std::vector<bool>& filled, int w, int h) {
    // Each pass reads done and marks next, so a texel filled in this pass is not a source until
    // the following one. The colour grows by one ring of texels per pass, 8 at most.
    std::vector<bool> done = filled;
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<bool> next = done;
        bool any = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                if (done[i]) continue;
                Color sum(0, 0, 0, 0);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        size_t k = size_t(yy) * size_t(w) + size_t(xx);
                        if (!done[k]) continue;
                        sum = sum + px[k];
                        ++n;
                    }
                if (n == 0) continue;
                // The texel's own alpha is put back, so only colour spreads and the outline stays
                // where it was.
                float a = px[i].a;
                px[i] = sum * (1.0f / float(n));
                px[i].a = a;
                next[i] = true;
                any = true;
            }
        done.swap(next);
        if (!any) break;
    }
}

}  // namespace

TreeBillboard TreeBillboard::bake(const std::vector<Part>& parts) {
    TreeBillboard b;
    float reach = 0.0f, lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        for (const Vector3& v : p.mesh->vertices()) {
            Vector3 q = p.local.multiplyPoint3x4(v);
            // Distance from the vertical axis, not just the x extent, so the picture is wide
            // enough for the tree turned to any angle.
            reach = std::max(reach, std::sqrt(q.x * q.x + q.z * q.z));
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
        }
    }
    // With no vertices, lo and hi keep their starting values and hi > lo fails. Flat or zero-width
    // trees also stop here, before the divisions by height, and return the result without
    // pictures.
    if (!(hi > lo) || reach <= 0.0f) return b;
    const float height = hi - lo;
    const int h = pictureHeight;
    // Keeps the tree's proportions, rounds up to a multiple of 4 and clamps: reach 1 and height 4
    // make the picture half as wide as it is high, before rounding.
    const int w = std::clamp(int(std::ceil(float(h) * 2.0f * reach / height / 4.0f)) * 4, 8, 2 * pictureHeight);

    // Seen from the side, from +z: the quad's right is the camera's right, its front faces the camera.
    const Quaternion turn = Quaternion::lookRotation({0, 0, -1}, Vector3::up());
    const Vector3 right = turn * Vector3::right();
    const Vector3 toward(0, 0, 1);
    // The camera stands 1 unit beyond the reach, so geometry lies between 1 and 2 * reach + 1 in
    // front of it, inside the clip range of 0.01 to 2 * reach + 2 set below.
    const Matrix4x4 pose = Matrix4x4::TRS({0, (lo + hi) * 0.5f, reach + 1.0f}, turn, Vector3::one());
    CameraState cs;
    // The pose looks along its own +z; flipping z gives a view space that looks along -z.
    cs.view = Matrix4x4::scale({1, 1, -1}) * pose.inverse();
    // The frame spans exactly 2 * reach by height, the same size b.local gives the quad, so the
    // picture lands on the tree at its true scale.
    cs.projection = Matrix4x4::ortho(-reach, reach, -height * 0.5f, height * 0.5f, 0.01f, 2.0f * reach + 2.0f);
    cs.position = pose.multiplyPoint3x4(Vector3::zero());

    struct Draw {
        const Mesh* mesh;
        int submesh;
        std::shared_ptr<Material> material;
        Matrix4x4 model;
    };
    std::vector<Draw> draws;
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        // A submesh without a matching material slot is left out, as is one whose slot is null.
        for (int s = 0; s < p.mesh->subMeshCount() && s < int(p.materials.size()); ++s) {
            const Material* source = p.materials[size_t(s)].get();
            if (!source) continue;
            // A separate bake material carries over tint, texture and tiling, so the tree's own
            // materials are not modified.
            auto m = Material::create("Hidden/TreeImpostorBake");
            m->setColor("_Color", source->hasProperty("_Color") ? source->getColor("_Color") : Color::white());
            if (auto t = source->getTexture("_MainTex")) m->setTexture("_MainTex", t);
            m->setTextureScale("_MainTex", source->getTextureScale("_MainTex"));
            m->setTextureOffset("_MainTex", source->getTextureOffset("_MainTex"));
            m->setVector("_BakeRight", Vector4(right.x, right.y, right.z, 0));
            m->setVector("_BakeToward", Vector4(toward.x, toward.y, toward.z, 0));
            // Holds a plain mesh pointer, which is enough because parts keeps the mesh alive until
            // bake() returns.
            draws.push_back({p.mesh.get(), s, m, p.local});
        }
    }
    if (draws.empty()) return b;

    RenderDevice& dev = RenderDevice::current();
    auto rt = RenderTexture::create(w, h, 24, RenderTextureFormat::ARGB32);
    std::vector<Color> pictures[2];
    // Pass 0 takes colours and pass 1 normals, through the same camera and target, so the two
    // pictures match texel for texel.
    for (int pass = 0; pass < 2; ++pass) {
        dev.setRenderTarget(rt.get(), 0);
        dev.setViewport({0, 0, w, h});
        dev.setCameraState(cs);
        // Clearing to alpha 0 is what lets untouched texels be recognised as empty later.
        dev.clear(true, true, Color(0, 0, 0, 0));
        for (Draw& d : draws) {
            d.material->setFloat("_BakeNormals", float(pass));
            DrawCall call;
            call.mesh = d.mesh;
            call.submesh = d.submesh;
            call.material = d.material.get();
            call.model = d.model;
            dev.draw(call);
        }
        std::vector<float> rgba = dev.readPixels(rt.get(), {0, 0, w, h});
        auto& out = pictures[pass];
        out.resize(size_t(w) * size_t(h));
        // If the read-back is short, the remaining texels keep their default colour instead of
        // being read past the end.
        for (size_t i = 0; i < out.size() && i * 4 + 3 < rgba.size(); ++i)
            out[i] = Color(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    }
    // The target is unbound before it is released, so the device is not left pointing at it.
    dev.setRenderTarget(nullptr, 0);
    rt->release();

    std::vector<bool> filled(pictures[0].size());
    // Coverage comes from the colour picture alone and serves both pictures.
    for (size_t i = 0; i < filled.size(); ++i) filled[i] = pictures[0][i].a > 0.5f;
    for (int pass = 0; pass < 2; ++pass) {
        // The normal picture borrows the colour picture's alpha so both share one outline. This
        // has to happen before bleeding, which preserves whatever alpha it finds.
        if (pass == 1)
            for (size_t i = 0; i < pictures[1].size(); ++i) pictures[1][i].a = pictures[0][i].a;
        bleedIntoEmpty(pictures[pass], filled, w, h);
        auto t = Texture2D::create(w, h, TextureFormat::RGBA32, true);
        t->setName(pass == 0 ? "Tree billboard colour" : "Tree billboard normals");
        t->setWrapMode(TextureWrapMode::Clamp);
        t->setFilterMode(FilterMode::Bilinear);
        t->setPixels(pictures[pass]);
        t->apply();
        (pass == 0 ? b.colour : b.normals) = t;
    }
    b.material = Material::create("Hidden/TreeBillboard");
    b.material->setTexture("_MainTex", b.colour);
    b.material->setTexture("_NormalTex", b.normals);
    // Maps the quad's 0 to 1 height onto lo to hi: with lo = -1 and hi = 3, the foot goes to -1
    // and the top to 3.
    b.local = Matrix4x4::TRS({0, lo, 0}, Quaternion::identity(), {2.0f * reach, height, 2.0f * reach});
    return b;
}

}  // namespace engine
