/*
 * Draws a mesh's triangles in software into float colour and depth arrays, and samples textures on
 * the CPU. For each triangle, draw transforms the corners, clips them against the near plane,
 * splits the result into a fan and projects it to pixels. Each covered pixel then passes the depth
 * test, gets its interpolated inputs, runs the job's fragment function and is blended into the
 * target. Triangles are handled in index order, which matters for blend modes that depend on what
 * is already there.
 */
#include "engine/render/CpuRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
// Floats carried per vertex: four 3-vectors, two 4-vectors of UVs and a colour, 12 + 8 + 4 = 24.
// The slots makeVert writes must match those read back when the fragment input is filled.
constexpr int kVaryings = 24;

struct Vert {
    Vector4 clip;
    float v[kVaryings];
};

// Blends before the divide by w, where positions and varyings still change linearly along an edge.
Vert lerpVert(const Vert& a, const Vert& b, float t) {
    Vert r;
    r.clip = a.clip + (b.clip - a.clip) * t;
    for (int i = 0; i < kVaryings; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return r;
}

// Keeps the part of a polygon in front of the near plane (z >= -w).
int clipNear(const Vert* in, int n, Vert* out) {
    // Cutting a triangle with one plane leaves at most four corners, so `out` needs room for n +
    // 1. With every corner behind the plane the result is 0 and nothing is drawn.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vert& a = in[i];
        const Vert& b = in[(i + 1) % n];
        float da = a.clip.z + a.clip.w, db = b.clip.z + b.clip.w;
        if (da >= 0.0f) out[m++] = a;
        // The edge crosses the plane, so a point is added where z + w is zero. With da = 1 and db
        // = -3, t = 1 / 4, a quarter of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f)) out[m++] = lerpVert(a, b, da / (da - db));
    }
    return m;
}

void blendInto(float* dst, Color s, BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            dst[0] = s.r; dst[1] = s.g; dst[2] = s.b; dst[3] = s.a;
            break;
        case BlendMode::Alpha:
            // Source colour is weighted by its alpha here; Premultiplied expects that to be done
            // already. Red 1 at alpha 0.25 over 0.4 gives 0.25 + 0.3 = 0.55.
            for (int i = 0; i < 3; ++i) dst[i] = s[i] * s.a + dst[i] * (1.0f - s.a);
            dst[3] = s.a + dst[3] * (1.0f - s.a);
            break;
        case BlendMode::Additive:
            for (int i = 0; i < 3; ++i) dst[i] += s[i] * s.a;
            dst[3] += s.a;
            break;
        case BlendMode::Premultiplied:
            for (int i = 0; i < 3; ++i) dst[i] = s[i] + dst[i] * (1.0f - s.a);
            dst[3] = s.a + dst[3] * (1.0f - s.a);
            break;
        case BlendMode::Multiply:
            for (int i = 0; i < 4; ++i) dst[i] *= s[i];
            break;
        case BlendMode::Max:
            for (int i = 0; i < 4; ++i) dst[i] = std::max(dst[i], s[i]);
            break;
    }
}
}  // namespace

// Returns the number of pixel writes, so a pixel covered by two triangles can count twice. Missing
// inputs, other topologies and a viewport off the target give 0.
int CpuRasterizer::draw(const Target& target, const Job& job) {
    if (!target.color || !job.mesh || !job.fragment || !*job.fragment || !job.properties) return 0;
    const Mesh& mesh = *job.mesh;
    if (mesh.topology(job.submesh) != MeshTopology::Triangles) return 0;
    const auto& idx = mesh.triangles(job.submesh);
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& col = mesh.colors();
    const auto& uv0 = mesh.uvs(0);
    const auto& uv1 = mesh.uvs(1);
    Matrix4x4 mvp = job.projection * job.view * job.model;
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale, where
    // the model matrix itself would tilt them.
    Matrix4x4 normalM = job.model.inverse().transpose();
    int written = 0;
    RectInt vp = job.viewport;
    // Limits drawing to the overlap of viewport and target, which keeps each pixel index inside
    // the arrays.
    int x0c = std::max(vp.x, 0), y0c = std::max(vp.y, 0);
    int x1c = std::min(vp.x + vp.width, target.width), y1c = std::min(vp.y + vp.height, target.height);
    if (x0c >= x1c || y0c >= y1c) return 0;

    auto makeVert = [&](uint32_t i) {
        Vert r;
        Vector3 p = pos[i];
        r.clip = mvp * Vector4(p, 1.0f);
        Vector3 w = job.model.multiplyPoint3x4(p);
        // Attributes the mesh lacks, or has too few of, fall back to defaults; colour falls back
        // to white so that multiplying by it changes nothing.
        Vector3 on = i < nrm.size() ? nrm[i] : Vector3();
        Vector3 wn = normalM.multiplyVector(on);
        Vector4 a = i < uv0.size() ? uv0[i] : Vector4();
        Vector4 b = i < uv1.size() ? uv1[i] : Vector4();
        Color c = i < col.size() ? col[i] : Color::white();
        float* v = r.v;
        v[0] = w.x; v[1] = w.y; v[2] = w.z;
        v[3] = p.x; v[4] = p.y; v[5] = p.z;
        v[6] = wn.x; v[7] = wn.y; v[8] = wn.z;
        v[9] = on.x; v[10] = on.y; v[11] = on.z;
        v[12] = a.x; v[13] = a.y; v[14] = a.z; v[15] = a.w;
        v[16] = b.x; v[17] = b.y; v[18] = b.z; v[19] = b.w;
        v[20] = c.r; v[21] = c.g; v[22] = c.b; v[23] = c.a;
        return r;
    };

    bool testDepth = target.depth && job.state.zTest != ZTest::Always;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        // A triangle with an index past the vertices is skipped whole, because makeVert reads
        // positions unchecked.
        if (idx[t] >= pos.size() || idx[t + 1] >= pos.size() || idx[t + 2] >= pos.size()) continue;
        Vert tri[3] = {makeVert(idx[t]), makeVert(idx[t + 1]), makeVert(idx[t + 2])};
        Vert poly[4];
        int n = clipNear(tri, 3, poly);
        // Splits the polygon into a fan around corner 0: four corners give (0, 1, 2) and (0, 2,
        // 3).
        for (int f = 1; f + 1 < n; ++f) {
            const Vert* vs[3] = {&poly[0], &poly[f], &poly[f + 1]};
            float sx[3], sy[3], sz[3], iw[3];
            bool bad = false;
            for (int k = 0; k < 3; ++k) {
                float w = vs[k]->clip.w;
                // Near clipping alone can still leave w at or close to zero, which must not reach
                // the division.
                if (w <= 1e-9f) {
                    bad = true;
                    break;
                }
                iw[k] = 1.0f / w;
                // Maps -1..1 onto the whole viewport, not its clipped part, so a viewport partly
                // off the target is cut rather than squeezed. With x = 100, width = 200 and a
                // projected 0.5, the result is 250.
                sx[k] = float(vp.x) + (vs[k]->clip.x * iw[k] + 1.0f) * 0.5f * float(vp.width);
                sy[k] = float(vp.y) + (vs[k]->clip.y * iw[k] + 1.0f) * 0.5f * float(vp.height);
                sz[k] = (vs[k]->clip.z * iw[k]) * 0.5f + 0.5f;
            }
            if (bad) continue;
            float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            // Edge-on triangles cover no area and would make invArea blow up.
            if (std::fabs(area) < 1e-12f) continue;
            // Front faces wind clockwise on screen (negative area with y up).
            bool front = (area < 0.0f) != job.invertCulling;
            CullMode cull = job.state.cull;
            if ((cull == CullMode::Back && !front) || (cull == CullMode::Front && front)) continue;
            int minX = std::max(x0c, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            int maxX = std::min(x1c - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            int minY = std::max(y0c, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            int maxY = std::min(y1c - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            float invArea = 1.0f / area;
            for (int y = minY; y <= maxY; ++y)
                for (int x = minX; x <= maxX; ++x) {
                    // Coverage is tested at the pixel's centre.
                    float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    // Dividing by the signed area makes the weights positive inside the triangle
                    // for either winding, so one test serves both.
                    float w0 = ((sx[2] - sx[1]) * (py - sy[1]) - (sy[2] - sy[1]) * (px - sx[1])) * invArea;
                    float w1 = ((sx[0] - sx[2]) * (py - sy[2]) - (sy[0] - sy[2]) * (px - sx[2])) * invArea;
                    float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
                    // Only the near plane is clipped as geometry; what lies beyond the far plane
                    // is dropped here, pixel by pixel.
                    if (z < 0.0f || z > 1.0f) continue;
                    size_t pi = size_t(y) * size_t(target.width) + size_t(x);
                    if (testDepth) {
                        float d = target.depth[pi];
                        // Any mode other than Less that gets here is tested as less-or-equal.
                        if (job.state.zTest == ZTest::Less ? !(z < d) : !(z <= d)) continue;
                    }
                    // Varyings are linear in space, not on screen, so each weight is scaled by 1 /
                    // w and the sum brought back to 1. Halfway between corners with w = 1 and w =
                    // 3, the shares are 0.75 and 0.25.
                    float p0 = w0 * iw[0], p1 = w1 * iw[1], p2 = w2 * iw[2];
                    float norm = 1.0f / (p0 + p1 + p2);
                    float v[kVaryings];
                    for (int k = 0; k < kVaryings; ++k)
                        v[k] = (vs[0]->v[k] * p0 + vs[1]->v[k] * p1 + vs[2]->v[k] * p2) * norm;
                    CpuFragmentInput in;
                    in.worldPos = {v[0], v[1], v[2]};
                    in.objectPos = {v[3], v[4], v[5]};
                    in.worldNormal = {v[6], v[7], v[8]};
                    in.objectNormal = {v[9], v[10], v[11]};
                    in.uv0 = {v[12], v[13], v[14], v[15]};
                    in.uv1 = {v[16], v[17], v[18], v[19]};
                    in.color = {v[20], v[21], v[22], v[23]};
                    Color c = (*job.fragment)(in, *job.properties);
                    // A negative alpha is the fragment's sign to discard; leaving here keeps
                    // colour, depth and count untouched.
                    if (c.a < 0.0f) continue;  // discarded
                    blendInto(target.color + pi * 4, c, job.state.blend);
                    // Depth is written after the fragment has run, so discarded pixels do not hide
                    // what is drawn later.
                    if (target.depth && job.state.zWrite) target.depth[pi] = z;
                    ++written;
                }
        }
    }
    return written;
}

Color CpuRasterizer::sample(const Texture* texture, float u, float v) {
    if (!texture) return Color::white();
    if (auto* t2 = dynamic_cast<const Texture2D*>(texture)) {
        if (texture->wrapMode() == TextureWrapMode::Repeat) {
            // Wraps into 0..1, negatives included: -0.25 becomes 0.75.
            u -= std::floor(u);
            v -= std::floor(v);
        }
        return t2->getPixelBilinear(u, v);
    }
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        auto& img = const_cast<RenderTexture*>(rt)->cpuColor(0);
        // Takes a single pixel without filtering. The outer clamp matters at u = 1, where a width
        // of 256 would give column 256 instead of 255.
        int x = std::clamp(int(Mathf::clamp01(u) * float(rt->width())), 0, rt->width() - 1);
        int y = std::clamp(int(Mathf::clamp01(v) * float(rt->height())), 0, rt->height() - 1);
        size_t i = (size_t(y) * size_t(rt->width()) + size_t(x)) * 4;
        return {img[i], img[i + 1], img[i + 2], img[i + 3]};
    }
    return Color::white();
}

}  // namespace engine
