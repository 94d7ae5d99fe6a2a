/*
 * Builds the mesh for a sprite or a plain colour. populateMesh picks the rect to draw in and the
 * sprite's part of the texture, then emits one quad, up to nine quads for a sliced sprite, or a
 * bar or fan for a partial fill. Positions and texture coordinates are cut by the same fractions,
 * so a fill uncovers the picture instead of squeezing it. The sprite also gives the native size,
 * which serves as the preferred size in layouts.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {
// Maps a point of the unit square [0,1]² into a rect.
Vector2 mapInto(const Rect& r, Vector2 n) { return {r.x + n.x * r.width, r.y + n.y * r.height}; }
}  // namespace

void Image::setSprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    // The preferred size comes from the sprite, so layouts have to be worked out again.
    RectTransform::markLayoutChanged();
}

void Image::setFillAmount(float v) { fillAmount_ = Mathf::clamp01(v); }

Vector2 Image::nativeSize() const {
    if (!sprite_) return {0, 0};
    // A sprite 200 pixels wide at 50 pixels per unit is 400 UI units wide; without a positive
    // density, one pixel counts as one unit.
    float k = sprite_->pixelsPerUnit() > 0 ? 100.0f / sprite_->pixelsPerUnit() : 1.0f;
    return {sprite_->rect().width * k, sprite_->rect().height * k};
}

void Image::setNativeSize() {
    if (!sprite_) return;
    if (auto* rt = rectTransform()) {
        Vector2 n = nativeSize();
        rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, n.x);
        rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, n.y);
    }
}

Rect Image::drawRect() const {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    if (!preserveAspect || !sprite_ || type == Type::Sliced) return r;
    Vector2 n = nativeSize();
    if (n.x <= 0 || n.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = n.x / n.y;
    // The rect is wider than the sprite's shape, so the width shrinks and the rest is split
    // between both sides: a square sprite in a 200 by 100 rect is drawn 100 wide, moved in by 50.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
    }
    return r;
}

void Image::populateMesh(UIMesh& mesh) const {
    Rect r = drawRect();
    Rect uv = sprite_ ? sprite_->uvRect() : Rect(0, 0, 1, 1);
    mesh.texture = sprite_ ? sprite_->texture().get() : nullptr;
    mesh.solid = !mesh.texture;
    Color c = finalColor();
    switch (type) {
        case Type::Simple: mesh.addQuad(r, uv, c); break;
        case Type::Sliced: addSliced(mesh, r, uv, c); break;
        case Type::Filled: addFilled(mesh, r, uv, c); break;
    }
}

void Image::addSliced(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const {
    // The border holds left, bottom, right and top in x, y, z and w, in sprite pixels.
    Vector4 b = sprite_ ? sprite_->border() : Vector4();
    if (!sprite_ || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        mesh.addQuad(r, uv, c);
        return;
    }
    float k = sprite_->pixelsPerUnit() > 0 ? 100.0f / sprite_->pixelsPerUnit() : 1.0f;
    float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
    // Borders wider than the rect shrink together.
    float sx = left + right > r.width && left + right > 0 ? r.width / (left + right) : 1.0f;
    float sy = bottom + top > r.height && bottom + top > 0 ? r.height / (bottom + top) : 1.0f;
    left *= sx;
    right *= sx;
    bottom *= sy;
    top *= sy;
    Rect sr = sprite_->rect();
    // Texture distance per sprite pixel. The texture cuts use the unscaled border, so corners that
    // were shrunk to fit still show their whole artwork.
    float tw = sr.width > 0 ? uv.width / sr.width : 0, th = sr.height > 0 ? uv.height / sr.height : 0;
    float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + b.x * tw, uv.xMax() - b.z * tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + b.y * th, uv.yMax() - b.w * th, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            // A missing border, or borders that fill the rect, leave strips without area, which
            // are skipped.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            mesh.addQuad(Rect::minMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                         Rect::minMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), c);
        }
}

void Image::addFilled(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const {
    float f = fillAmount_;
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 lo{0, 0}, hi{1, 1};
        // Filling from the far end moves the low edge: a fill of 0.25 covers 0.75 to 1.
        if (fillOrigin == 1) lo[axis] = 1.0f - f;
        else hi[axis] = f;
        Vector2 a = mapInto(r, lo), b = mapInto(r, hi);
        Vector2 ua = mapInto(uv, lo), ub = mapInto(uv, hi);
        mesh.addQuad(Rect::minMaxRect(a.x, a.y, b.x, b.y), Rect::minMaxRect(ua.x, ua.y, ub.x, ub.y), c);
        return;
    }
    // Radial: a fan from the centre through points on the border of the unit square, in its own
    // normalised space so that an eighth of the fill always reaches a corner, whatever the aspect.
    static const float startAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 360.0f;
    // Dividing by the larger component pushes the direction out to the square's edge: 0 degrees
    // gives (1, 0.5) and 45 degrees gives the corner (1, 1).
    auto border = [](float degrees) {
        float a = degrees * Mathf::Deg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        float m = std::max(std::fabs(d.x), std::fabs(d.y));
        return Vector2(0.5f + 0.5f * d.x / m, 0.5f + 0.5f * d.y / m);
    };
    std::vector<float> angles{0.0f};
    // Corners lie at 45 + 90k degrees; include the ones the sweep passes.
    for (int k = 0; k < 8; ++k) {
        float corner = 45.0f + 90.0f * float(k);
        float rel = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        // A corner right at the end of the sweep is left out because the sweep itself is added as
        // the last point; both would make a triangle without area.
        if (rel > 0.001f && rel < sweep - 0.001f) angles.push_back(rel);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    angles.push_back(sweep);
    uint32_t centre = mesh.addVertex(mapInto(r, {0.5f, 0.5f}), mapInto(uv, {0.5f, 0.5f}), c);
    uint32_t prev = 0;
    for (size_t i = 0; i < angles.size(); ++i) {
        Vector2 n = border(start + dir * angles[i]);
        uint32_t v = mesh.addVertex(mapInto(r, n), mapInto(uv, n), c);
        // Keep the triangles turning the same way for either direction.
        if (i > 0) {
            if (fillClockwise) mesh.addTriangle(centre, v, prev);
            else mesh.addTriangle(centre, prev, v);
        }
        prev = v;
    }
}

}  // namespace engine
