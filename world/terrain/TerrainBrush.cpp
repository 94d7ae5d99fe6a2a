/*
 * Turns a held stroke into terrain edits, one step per frame. update() works in a fixed order: it
 * settles the mode and the invert key, moves the pointer and then the centre, and paints last, so
 * a step uses this frame's position. paintAt() takes a grid from the terrain manager, lets a grid
 * step change it and hands it back, so the ground changes only with the apply call. Each step is a
 * fixed amount per call, scaled by intensity and mask.
 */
#include "world/terrain/TerrainBrush.h"

#include <algorithm>

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/CpuRasterizer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

void TerrainBrush::beginStroke(Vector3 screenPosition) {
    pointer_ = screenPosition;
    painting = true;
}

void TerrainBrush::endStroke() {
    painting = false;
    if (mode != 0 && TerrainManager::instance) TerrainManager::instance->requestElevationRefresh();
}

// Divides by the count, not by count - 1, so column 9 of 10 samples the mask at 0.9. A grid
// without rows or columns gives 0 instead of a division by zero.
float TerrainBrush::maskAt(int row, int column, int rows, int columns) const {
    if (!texMask) return 1.0f;
    float u = columns > 0 ? float(column) / float(columns) : 0.0f, v = rows > 0 ? float(row) / float(rows) : 0.0f;
    return texMask->getPixelBilinear(u, v).a;
}

void TerrainBrush::raise(Array2D<float>& h, float sign) const {
    for (int r = 0; r < h.rows(); ++r)
        for (int c = 0; c < h.cols(); ++c) h(r, c) += sign * 5.0f * 0.001f * intensity * maskAt(r, c, h.rows(), h.cols());
}

void TerrainBrush::moveToward(Array2D<float>& h, const Array2D<float>& t, float sign) const {
    for (int r = 0; r < h.rows(); ++r)
        for (int c = 0; c < h.cols(); ++c) {
            const float mask = maskAt(r, c, h.rows(), h.cols());
            // Covers a share of the remaining distance, so the ground slows as it nears the
            // target: from 0.2 toward 0.6 at intensity 0.5 and full mask the step is 0.5 * 0.5 *
            // 0.4 = 0.1, and the next one 0.075.
            float step = intensity * (sign * 5.0f * 0.1f * (t(r, c) - h(r, c))) * mask;
            // Inverted, the step pushes away from the target in proportion to the distance, which would
            // grow without end frame after frame: it is held to the rate at which the height mode
            // raises, so a held Shift stroke sharpens the ground instead of throwing it off.
            if (sign < 0.0f) {
                const float limit = 5.0f * 0.001f * intensity * mask;
                step = std::clamp(step, -limit, limit);
            }
            h(r, c) += step;
        }
}

// The elevation image holds 0 where no skirt was drawn. Such a cell aims at the highest sample of
// its 3 x 3 neighbourhood instead, so raised ground spreads outward: a cell at 0.2 beside one at
// 0.3 aims at 0.3.
void TerrainBrush::fitToward(Array2D<float>& h, Array2D<float> target, float sign) const {
    Array2D<float> t = target;
    for (int r = 0; r < h.rows(); ++r)
        for (int c = 0; c < h.cols(); ++c) {
            if (target(r, c) > 0.0f) continue;
            float best = target(r, c);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (h.contains(r + dr, c + dc)) best = std::max(best, h(r + dr, c + dc));
            t(r, c) = best;
        }
    moveToward(h, t, sign);
}

void TerrainBrush::smooth(Array2D<float>& h, float sign) const {
    // Averages go to a grid of their own, so each one reads unsmoothed heights. A cell of 0.5
    // among four of 0.3 gives 1.7 / 5 = 0.34; border cells divide by the neighbours they have.
    Array2D<float> t(h.rows(), h.cols());
    for (int r = 0; r < h.rows(); ++r)
        for (int c = 0; c < h.cols(); ++c) {
            float sum = h(r, c);
            int n = 1;
            const int off[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (auto& o : off)
                if (h.contains(r + o[0], c + o[1])) {
                    sum += h(r + o[0], c + o[1]);
                    ++n;
                }
            t(r, c) = sum / float(n);
        }
    moveToward(h, t, sign);
}

void TerrainBrush::paint(Array3D<float>& w, float sign) const {
    const float s = sign > 0.0f ? 1.0f : 0.0f;
    for (int r = 0; r < w.rows(); ++r)
        for (int c = 0; c < w.cols(); ++c) {
            float m = maskAt(r, c, w.rows(), w.cols()) * intensity;
            // With m = 0.25, weights 0.8 and 0.2 become 0.6 and 0.4 when the second layer is
            // texID, and their sum stays 1. Inverted, s is 0 and each layer shrinks by the factor
            // 1 - m, texID's included.
            for (int k = 0; k < w.layers(); ++k) w(r, c, k) = (1.0f - m) * w(r, c, k) + (k == texID ? s * m : 0.0f);
        }
}

void TerrainBrush::plant(Array2D<float>& d, float sign) const {
    for (int r = 0; r < d.rows(); ++r)
        for (int c = 0; c < d.cols(); ++c) d(r, c) += sign * 10.0f * 0.001f * intensity * maskAt(r, c, d.rows(), d.cols());
}

void TerrainBrush::paintAt(Vector3 at) {
    TerrainManager* m = TerrainManager::instance;
    if (!m) return;
    // The two switches do not cancel out: Shift during an inverted stroke still inverts.
    const float sign = (invert || shiftHeld_) ? -1.0f : 1.0f;
    switch (mode) {
        case 1: {
            // These are the stored base heights, not the composed ground. Painting on the composed
            // ground would write the skirts' effect into the base.
            auto h = m->heightsAround(at, radius, false);
            raise(h, sign);
            m->applyHeightsAround(at, radius, h);
            break;
        }
        case 2: {
            auto d = m->treeGridAround(at, radius);
            plant(d, sign);
            m->applyTreesAround(at, radius, d, texID);
            break;
        }
        case 3: {
            auto w = m->splatAround(at, radius);
            paint(w, sign);
            m->applySplatAround(at, radius, w);
            break;
        }
        case 4: {
            auto h = m->heightsAround(at, radius, false);
            fitToward(h, m->heightsAround(at, radius, true), sign);
            m->applyHeightsAround(at, radius, h);
            break;
        }
        case 5: {
            auto h = m->heightsAround(at, radius, false);
            smooth(h, sign);
            m->applyHeightsAround(at, radius, h);
            break;
        }
        default:
            break;
    }
}

void TerrainBrush::update() {
    // Painting is terrain editing (edit mode 2): an editor that switches to another mode puts the
    // brush down.
    if (EditorSelection* editor = EditorSelection::instance; editor && editor->isEditor) {
        const std::int32_t editMode = editor->getEditMode();
        // Only a change of edit mode counts, so a brush mode chosen while the editor stays in
        // another mode is not cleared on the next frame.
        if (editMode != seenEditMode_ && editMode != 2) mode = 0;
        seenEditMode_ = editMode;
    }
    // Left Shift inverts the stroke while it is held (the panel's switch can hold it on as well).
    shiftHeld_ = Input::getKey(KeyCode::LeftShift);
    // Between strokes the disc follows the mouse; a stroke follows its own pointer (mouse or finger).
    if (!painting && Input::touchCount() == 0) {
        const Vector2 m = Input::mousePosition();
        pointer_ = {m.x, m.y, 0};
    }
    GameObject* disc = brush.get();
    if (disc) disc->setActive(mode != 0);
    if (mode == 0) return;
    if (Camera* cam = Camera::main(); cam && TerrainManager::instance) {
        float distance = 0.0f;
        RaycastHit hit = TerrainManager::instance->raycastTerrain(cam->screenPointToRay(pointer_), distance);
        // A ray that misses the terrain comes back as a plane hit without a collider, and the
        // centre then stays where it was.
        if (hit.collider) centre = hit.point + hit.normal;
    }
    if (disc) {
        disc->transform()->setPosition(centre);
        disc->transform()->setLocalScale({2.0f * radius, 2.0f * radius, 1.0f});
        if (auto* r = disc->getComponent<MeshRenderer>(); r && r->sharedMaterial()) {
            r->sharedMaterial()->setMainTexture(texMask);
            r->sharedMaterial()->setColor(Color::lerp(Color::black(), Color::white(), intensity));
        }
    }
    if (painting) paintAt(centre);
}
