// The terrain manager's elevation services: the ground under placed objects follows their skirts,
// composed from the user's base heights and the rendered elevation image of each tile.
#include <algorithm>
#include <cmath>

#include "core/runtime/GameUtils.h"
#include "world/terrain/ElevationSkirt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "core/runtime/MapOrigin.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

// Turns an inverted (empty) box into a point at the origin, so that callers get an ordinary cell
// range. The point is not nothing: a tile lying there can still have one sample visited.
Bounds TerrainManager::normalised(Bounds box) {
    if (box.extents.x < 0.0f || box.extents.y < 0.0f) return Bounds(Vector3(), Vector3());
    return box;
}

// The second argument is the full size, so a radius of 10 reaches 10 units to each side of the
// centre.
Bounds TerrainManager::brushBox(Vector3 centre, float radius) {
    return Bounds(centre, Vector3(2.0f * radius, 2.0f * radius, 2.0f * radius));
}

// Yields the tiles of an inclusive cell range, creating those that are absent and skipping those
// still loading. Each returned tile has a current elevation image and is already marked as
// changed, even if the caller then finds no sample to edit on it.
std::vector<TerrainTile*> TerrainManager::tilesToEdit(Vector2Int a, Vector2Int b) {
    std::vector<TerrainTile*> out;
    for (int x = a.x; x <= b.x; ++x)
        for (int y = a.y; y <= b.y; ++y) {
            TerrainTile* tile = ensureTile({x, y});
            if (!tile || tile->isLoading) continue;
            // Rendered lazily: the first edit or query that needs the image.
            if (tile->dirtElevation) renderElevation(*tile);
            tile->dirtData = true;
            out.push_back(tile);
        }
    return out;
}

// Looks tiles up without creating them, so asking has no side effect.
bool TerrainManager::anyLoading(Vector2Int a, Vector2Int b) const {
    for (int x = a.x; x <= b.x; ++x)
        for (int y = a.y; y <= b.y; ++y)
            if (TerrainTile* t = tileAt({x, y}); t && t->isLoading) return true;
    return false;
}

// Maps a world box to sample indices on one tile, with world z in the y members. With origin 0,
// size 256 and n = 129, a box from x = -10 to 30 gives min -5 and max 15, clamped to 0..15, so
// width is 16. The unclamped min is kept because callers subtract it to find their place in a grid
// that spans several tiles: tile sample 0 is grid column 5. A box that misses the tile gives a
// width or height of 0.
TileRegion TerrainManager::regionOnTile(const Bounds& box, const TerrainTile& tile, int n) {
    TileRegion r;
    engine::TerrainData* d = tile.data();
    Vector3 origin = tile.transform()->position();
    Vector3 size = d ? d->size() : Vector3(1, 1, 1);
    Vector3 mn = box.min(), mx = box.max();
    // In doubles, so that neighbouring tiles round their shared edge the same way.
    auto index = [&](double p, double o, double s) { return static_cast<int>(std::nearbyint((p - o) / s * double(n - 1))); };
    r.min = {index(mn.x, origin.x, size.x), index(mn.z, origin.z, size.z)};
    r.max = {index(mx.x, origin.x, size.x), index(mx.z, origin.z, size.z)};
    r.clampedMin = {std::max(r.min.x, 0), std::max(r.min.y, 0)};
    r.clampedMax = {std::min(r.max.x, n - 1), std::min(r.max.y, n - 1)};
    r.width = std::max(0, r.clampedMax.x - r.clampedMin.x + 1);
    r.height = std::max(0, r.clampedMax.y - r.clampedMin.y + 1);
    return r;
}

// ---- dirty region ----

void TerrainManager::refreshSkirt(ElevationSkirt* skirt) {
    if (!skirt) return;
    skirt->buildSkirt();
    // Both boxes are added, because ground covered by either one has to be composed again. Boxes
    // without extent are left out; a default one sits at the origin and would stretch the region
    // all the way there.
    for (const Bounds& b : {skirt->lastBounds, skirt->bounds})
        if (b.extents.x > 0.0f && b.extents.z > 0.0f) dirtyRegion.encapsulate(b);
    refreshPending = true;
}

// ---- elevation image ----

void TerrainManager::ensureElevationCamera() {
    const int H = templateTerrain() ? templateTerrain()->terrainData()->heightmapResolution() : 33;
    if (!elevationCamera_) {
        GameObject* g = GameObject::create("Cam");
        g->transform()->setParent(transform(), true);
        auto* cam = g->addComponent<Camera>();
        // Rendered on demand only; never the main camera.
        cam->setEnabled(false);
        cam->setClearFlags(CameraClearFlags::SolidColor);
        // Clears to weight 0 in green, so pixels that no skirt covers leave the base height
        // untouched in applyHeights.
        cam->setBackgroundColor(Color(0, 0, 0, 0));
        cam->setNearClipPlane(0.1f);
        cam->setFarClipPlane(1000.0f);
        cam->setAllowHDR(false);
        cam->setCullingMask(LayerMask::getMask({"Elevation"}));
        cam->setOrthographic(true);
        elevationCamera_ = cam;
    }
    // The image follows the template's height resolution and is made again when that changes. Half
    // floats keep the heights much finer than the 256 steps of an 8-bit channel.
    if (!elevationTexture_ || elevationTexture_->width() != H) {
        elevationTexture_ = RenderTexture::create(H, H, 0, RenderTextureFormat::ARGBHalf);
        elevationCamera_->setTargetTexture(elevationTexture_);
    }
}

// Draws the skirts over one tile from above and keeps the result as a texture the CPU can read.
// Without terrain data it returns early and the tile stays marked dirty. The active render texture
// is shared state, so it is saved first and put back at the end.
void TerrainManager::renderElevation(TerrainTile& tile) {
    engine::TerrainData* d = tile.data();
    if (!d) return;
    ensureElevationCamera();
    Camera* cam = elevationCamera_.get();
    const int H = elevationTexture_->width();
    RenderTexture* previous = RenderTexture::active();
    cam->setTargetTexture(elevationTexture_);
    RenderTexture::setActive(elevationTexture_.get());
    Vector3 size = d->size();
    const int res = d->heightmapResolution();
    cam->transform()->setPosition(tile.transform()->position() + Vector3(size.x * 0.5f, size.y, size.z * 0.5f));
    // Looking down with world forward as up makes image x follow world x and image y follow world
    // z, so pixel (i, j) belongs to height sample (i, j).
    cam->transform()->setRotation(Quaternion::lookRotation(Vector3::down(), Vector3::forward()));
    // One pixel per height sample, pixel centres on the samples.
    cam->setOrthographicSize(size.x * float(res) / float(res - 1) * 0.5f);
    // Set again for each tile, since the skirts' heights are encoded relative to this tile's
    // height.
    for (ElevationSkirt* s : findObjectsOfType<ElevationSkirt>()) s->applyEditorMaterial(H, size.y);
    cam->render();
    if (!tile.elevation || tile.elevation->width() != H) {
        tile.elevation = Texture2D::create(H, H, TextureFormat::RGBAHalf, false);
        tile.elevation->setWrapMode(TextureWrapMode::Clamp);
    }
    tile.elevation->readPixels({0, 0, H, H}, 0, 0, false);
    tile.elevation->apply(false);
    tile.dirtElevation = false;
    RenderTexture::setActive(previous);
}

// ---- refresh and composition ----

void TerrainManager::applyElevationRefresh() {
    GameUtils::debugDrawBounds(dirtyRegion, Color::red(), 2.0f);
    Bounds region = dirtyRegion;
    Vector2Int a = cellOf(region.min()), b = cellOf(region.max());
    // An empty region has its max below its min. No image is marked stale then, and applyHeights
    // reduces the box to a point.
    if (b.x < a.x) {
        applyHeights(region, nullptr);
        applySplat(region, nullptr);
    } else {
        // Must come before applyHeights, which renders an image again only on tiles marked here.
        for (int x = a.x; x <= b.x; ++x)
            for (int y = a.y; y <= b.y; ++y)
                if (TerrainTile* t = ensureTile({x, y})) t->dirtElevation = true;
        applyHeights(region, nullptr);
        applySplat(region, nullptr);
        // applyHeights writes with the level-of-detail update delayed, which keeps the writes made
        // during a stroke cheap. The delayed work and the collider are brought up to date here.
        for (int x = a.x; x <= b.x; ++x)
            for (int y = a.y; y <= b.y; ++y)
                if (TerrainTile* t = tileAt({x, y}); t && t->terrain()) {
                    t->terrain()->applyDelayedHeightmapModification();
                    t->syncCollider();
                }
    }
    dirtyRegion = emptyBox();
    refreshPending = false;
}

// Composes the final ground as a blend of the stored base heights (st.hs) and the elevation image.
// With a grid, the base is first overwritten from it; with null, the stored base is used as it is.
// The blended result goes only to the terrain data, never back into st.hs, so ground returns to
// its base height once a skirt is gone.
void TerrainManager::applyHeights(Bounds box, const Array2D<float>* grid) {
    box = normalised(box);
    Vector2Int a = cellOf(box.min()), b = cellOfCeil(box.max());
    // The share of the full skirt width over which the blend runs. It divides below, so
    // elevationWidth must be above zero.
    const float e = elevationWidth / ElevationSkirt::maxWidth;
    // Recorded before the loading check, so that a later refresh still covers this box when the
    // edit is turned back.
    if (grid) dirtyRegion.encapsulate(box);
    // All or nothing: editing only the loaded tiles would leave a step along the border with the
    // loading one.
    if (anyLoading(a, b)) return;
    for (TerrainTile* tile : tilesToEdit(a, b)) {
        const int N = tile->data()->heightmapResolution();
        TileRegion r = regionOnTile(box, *tile, N);
        if (r.width == 0 || r.height == 0) continue;
        Array2D<float> result(r.height, r.width);
        TerrainTileState& st = tile->state();
        Array2D<float> current = tile->data()->getHeights(r.clampedMin.x, r.clampedMin.y, r.width, r.height);
        {
            std::lock_guard<std::mutex> lock(st.lock);
            // A base grid of another size is dropped for a fresh one, because its indices would no
            // longer match the tile's samples.
            if (st.hs.rows() != N || st.hs.cols() != N) st.hs = Array2D<float>(N, N);
            for (int i = r.clampedMin.x; i <= r.clampedMax.x; ++i)
                for (int j = r.clampedMin.y; j <= r.clampedMax.y; ++j) {
                    // Counted from the unclamped min, so a tile that holds only the far part of
                    // the box reads the far part of the grid.
                    int gr = j - r.min.y, gc = i - r.min.x;
                    if (grid) {
                        // An entry outside the given grid keeps the ground as it is.
                        if (!grid->contains(gr, gc)) {
                            result(j - r.clampedMin.y, i - r.clampedMin.x) = current(j - r.clampedMin.y, i - r.clampedMin.x);
                            continue;
                        }
                        // The brush steps add without limits; this clamp is what keeps the base
                        // within 0..1.
                        st.hs(j, i) = Mathf::clamp01((*grid)(gr, gc));
                    }
                    Color px = tile->elevation ? tile->elevation->getPixel(i, j) : Color(0, 0, 0, 0);
                    // With e = 0.25, green 0.75 or less gives weight 0, 0.875 gives 0.5 and 1
                    // gives 1. At weight 0.5 a target of 0.6 over a base of 0.2 comes out as 0.4.
                    float w = Mathf::clamp01((px.g - (1.0f - e)) / e);
                    result(j - r.clampedMin.y, i - r.clampedMin.x) = px.r * w + (1.0f - w) * st.hs(j, i);
                }
        }
        tile->data()->setHeightsDelayLOD(r.clampedMin.x, r.clampedMin.y, result);
    }
}

void TerrainManager::applyHeightsAround(Vector3 centre, float radius, const Array2D<float>& grid) {
    applyHeights(brushBox(centre, radius), &grid);
}

// Cuts one grid out of the tiles under the box: the base heights, or the red channel of the
// elevation images. Cells over a loading tile keep the grid's initial value; applyHeights in turn
// refuses a box that touches such a tile.
Array2D<float> TerrainManager::heightsIn(Bounds box, bool fromElevation) {
    box = normalised(box);
    Vector2Int a = cellOf(box.min()), b = cellOfCeil(box.max());
    const int H = templateTerrain() ? templateTerrain()->terrainData()->heightmapResolution() : 33;
    Vector3 size = box.size();
    // Using H instead of H - 1 and adding one leaves room for rounding at both ends: 20 units on a
    // 256-unit tile with 129 samples give ceil(10.08) + 1 = 12 columns, while the box spans about
    // 11 samples.
    Array2D<float> grid(Mathf::ceilToInt(size.z / tileSize.z * float(H)) + 1, Mathf::ceilToInt(size.x / tileSize.x * float(H)) + 1);
    for (int x = a.x; x <= b.x; ++x)
        for (int y = a.y; y <= b.y; ++y) {
            TerrainTile* tile = ensureTile({x, y});
            if (!tile || tile->isLoading) continue;
            if (tile->dirtElevation) renderElevation(*tile);
            const int N = tile->data()->heightmapResolution();
            TileRegion r = regionOnTile(box, *tile, N);
            TerrainTileState& st = tile->state();
            std::lock_guard<std::mutex> lock(st.lock);
            for (int i = r.clampedMin.x; i <= r.clampedMax.x; ++i)
                for (int j = r.clampedMin.y; j <= r.clampedMax.y; ++j) {
                    int gr = j - r.min.y, gc = i - r.min.x;
                    if (!grid.contains(gr, gc)) continue;
                    if (fromElevation) grid(gr, gc) = tile->elevation ? tile->elevation->getPixel(i, j).r : 0.0f;
                    else if (st.hs.contains(j, i)) grid(gr, gc) = st.hs(j, i);
                }
        }
    return grid;
}

Array2D<float> TerrainManager::heightsAround(Vector3 centre, float radius, bool fromElevation) {
    return heightsIn(brushBox(centre, radius), fromElevation);
}

// ---- queries ----

RaycastHit TerrainManager::raycastTerrain(const Ray& ray, float& distance) {
    auto& physics = Runtime::current().system<PhysicsWorld>();
    // Hits on anything but a terrain tile's height field are passed over, so objects standing in
    // front do not block the ray.
    for (const RaycastHit& hit : physics.raycastAll(ray.origin, ray.direction, Mathf::Infinity, LayerMask::everything()))
        if (dynamic_cast<HeightfieldCollider*>(hit.collider) &&
            hit.collider->getComponent<TerrainTile>()) {
            distance = hit.distance;
            return hit;
        }
    // No terrain along the ray: the level plane through the map origin.
    float planeY = MapOrigin::worldToLocal(Vector3D()).y;
    Vector3 dir = ray.direction;
    // A nearly level ray would divide by almost zero and gets distance 0, its own origin. A ray
    // pointing away from the plane gets a negative distance, with the point behind the origin.
    float d = std::fabs(dir.y) < 1e-9f ? 0.0f : (planeY - ray.origin.y) / dir.y;
    RaycastHit hit;
    hit.distance = d;
    hit.point = ray.origin + dir * d;
    hit.normal = Vector3::up();
    distance = d;
    return hit;
}

// Reads the height from the samples without a physics query, measured from the tile's base. An
// empty result means that there is no loaded tile here, which is different from a height of 0.
std::optional<float> TerrainManager::groundHeight(Vector3 p) const {
    TerrainTile* tile = tileAt(cellOf(p));
    if (!tile || tile->isLoading || !tile->data()) return std::nullopt;
    const engine::TerrainData& d = *tile->data();
    const int n = d.heightmapResolution();
    Vector3 rel = p - tile->transform()->position();
    Vector3 size = d.size();
    float fx = Mathf::clamp(rel.x / size.x * float(n - 1), 0.0f, float(n - 1));
    float fz = Mathf::clamp(rel.z / size.z * float(n - 1), 0.0f, float(n - 1));
    // Held to n - 2 so that the far edge still has a sample beyond it: there x0 is n - 2 and tx is
    // 1.
    int x0 = std::min(int(fx), n - 2), z0 = std::min(int(fz), n - 2);
    float tx = fx - float(x0), tz = fz - float(z0);
    const std::vector<float>& h = d.heights();
    auto at = [&](int x, int z) { return h[size_t(z) * size_t(n) + size_t(x)] * size.y; };
    // The collider splits each quad along the diagonal from (x + 1, z) to (x, z + 1).
    float h00 = at(x0, z0), h10 = at(x0 + 1, z0), h01 = at(x0, z0 + 1), h11 = at(x0 + 1, z0 + 1);
    // Each half is a flat triangle, measured from its own corner. With h00 = 0, h10 = 4, h01 = 2,
    // h11 = 10, tx = 0.75 and tz = 0.5 the sum is above 1, giving 10 - 8 * 0.25 - 6 * 0.5 = 5;
    // bilinear blending would give 5.5 and miss the collider's surface.
    if (tx + tz <= 1.0f) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}
