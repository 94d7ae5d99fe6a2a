/*
 * Builds a flat strip of triangles through the line's points. worldPoints puts them in world space
 * and closes the loop, and both bounds and collect start from it. collect refills the mesh on each
 * call, because the strip's facing can depend on the camera, and submits it with an identity
 * matrix, as its vertices are already in world space.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {

LineRenderer::LineRenderer() : positions_{Vector3(0, 0, 0), Vector3(0, 0, 1)} {}

// The mesh is deliberately left out: a shared one would be overwritten by whichever line was
// collected last. The copy makes its own in its first collect.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Cloneable<LineRenderer, Renderer>(other), startWidth(other.startWidth), endWidth(other.endWidth),
      widthMultiplier(other.widthMultiplier), widthCurve(other.widthCurve), startColor(other.startColor),
      endColor(other.endColor), colorGradient(other.colorGradient), useWorldSpace(other.useWorldSpace), loop(other.loop),
      alignment(other.alignment), textureMode(other.textureMode), positions_(other.positions_) {}

float LineRenderer::widthAt(float t) const {
    float w = widthCurve ? widthCurve->evaluate(t) : Mathf::lerp(startWidth, endWidth, t);
    return w * widthMultiplier;
}

Color LineRenderer::colorAt(float t) const {
    return colorGradient ? colorGradient->evaluate(t) : Color::lerp(startColor, endColor, t);
}

std::vector<Vector3> LineRenderer::worldPoints() const {
    std::vector<Vector3> pts = positions_;
    if (!useWorldSpace && transform())
        for (auto& p : pts) p = transform()->transformPoint(p);
    // The repeated first point adds the closing segment. Two points are left open, since closing
    // them would only retrace the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    auto pts = worldPoints();
    if (pts.empty()) return Bounds(transform() ? transform()->position() : Vector3(), Vector3());
    Bounds b(pts[0], Vector3());
    float w = 0.0f;
    for (auto& p : pts) b.encapsulate(p);
    // Sampled at 0, 0.25, 0.5, 0.75 and 1, because a curve may be widest away from the ends.
    for (int i = 0; i <= 4; ++i) w = std::max(w, std::fabs(widthAt(float(i) / 4.0f)));
    b.expand(w);
    return b;
}

void LineRenderer::collect(const RenderContext& ctx, std::vector<RenderItem>& out) {
    auto pts = worldPoints();
    if (pts.size() < 2) return;
    if (!mesh_) {
        mesh_ = Mesh::create("Line");
        mesh_->markDynamic();
    }
    size_t n = pts.size();
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::distance(pts[i], pts[i - 1]);
    // If all points coincide the length is 0; using 1 keeps the division below valid.
    float total = along.back() > 0.0f ? along.back() : 1.0f;
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    v.reserve(n * 2);
    Vector3 zAxis = transform() ? transform()->forward() : Vector3::forward();
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between both neighbours, so adjoining segments share one
        // edge; the end points use their single segment.
        Vector3 t = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).normalized();
        Vector3 look = alignment == LineAlignment::View ? (pts[i] - ctx.cameraPosition).normalized() : zAxis;
        // Screen up for a view along `look` with the line running right: keeps the strip's front to the viewer.
        Vector3 up = Vector3::cross(look, t).normalized();
        float u = along[i] / total;
        float w = widthAt(u) * 0.5f;
        Color col = colorAt(u);
        // Stretch runs 0 to 1 over the line, while Tile counts in line widths: 3 units along at
        // width 0.5 gives 6.
        float tu = textureMode == LineTextureMode::Stretch ? u : along[i] / std::max(widthAt(u), 1e-4f);
        v.push_back(pts[i] - up * w);
        v.push_back(pts[i] + up * w);
        c.push_back(col);
        c.push_back(col);
        uv.push_back({tu, 0});
        uv.push_back({tu, 1});
        if (i + 1 < n) {
            uint32_t a = uint32_t(i * 2);
            // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 2, 3, 5 and 2, 5,
            // 4; the order sets which side is the front.
            idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    mesh_->setTriangleData(std::move(v), std::move(c), std::move(uv), std::move(idx));
    addItemsForMesh(mesh_.get(), Matrix4x4::identity(), ctx, out);
}

}  // namespace engine
