#pragma once
#include <cstdint>
#include <vector>
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture;

// The geometry a graphic draws, in its RectTransform's local space (pivot at the origin, y up). The
// UI system maps it through the object's world matrix to the screen and into ImGui's draw list.
// `texture` null means the font atlas; `solid` means every vertex samples the atlas's white pixel.
struct UIMesh {
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Texture* texture = nullptr;
    bool solid = true;

    void clear() {
        vertices.clear();
        indices.clear();
        texture = nullptr;
        solid = true;
    }
    uint32_t addVertex(Vector2 p, Vector2 uv, Color c) {
        vertices.push_back({p, uv, c});
        return uint32_t(vertices.size() - 1);
    }
    void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // An axis-aligned quad; uv rect in texture space (v up).
    void addQuad(const Rect& r, const Rect& uv, Color c) {
        uint32_t i = addVertex(r.min(), uv.min(), c);
        addVertex({r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c);
        addVertex(r.max(), uv.max(), c);
        addVertex({r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c);
        addTriangle(i, i + 1, i + 2);
        addTriangle(i, i + 2, i + 3);
    }
};

}  // namespace engine
