/*
 * Builds the plane as a vertex grid over its rectangle, each vertex coloured by its place and the
 * material's brightness.
 */
#include "ui/workshop/HueSaturationPlane.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

using namespace engine;

float HueSaturationPlane::brightness() const {
    return material() ? Mathf::clamp01(material()->getFloat("_Brightness")) : 1.0f;
}

void HueSaturationPlane::populateMesh(UIMesh& mesh) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    // At least one cell each way, which also keeps the divisions below from dividing by zero.
    int cols = std::max(1, columns), rws = std::max(1, rows);
    float v = brightness();
    // Only the alpha of the graphic's own colour is used; its red, green and blue have no effect.
    float tint = color().a;
    // Shared vertices: colours blend smoothly across each cell.
    for (int y = 0; y <= rws; ++y) {
        float s = float(y) / float(rws);
        for (int x = 0; x <= cols; ++x) {
            float h = float(x) / float(cols);
            Color c = Color::HSVToRGB(h, s, v, false);
            c.a = tint;
            mesh.addVertex({r.xMin() + r.width * h, r.yMin() + r.height * s}, {h, s}, c);
        }
    }
    // Vertices lie row by row, one more per row than there are cells: with 24 columns a row has
    // 25, so at(2, 1) is 27.
    auto at = [cols](int x, int y) { return uint32_t(y * (cols + 1) + x); };
    for (int y = 0; y < rws; ++y)
        for (int x = 0; x < cols; ++x) {
            mesh.addTriangle(at(x, y), at(x, y + 1), at(x + 1, y + 1));
            mesh.addTriangle(at(x, y), at(x + 1, y + 1), at(x + 1, y));
        }
}
