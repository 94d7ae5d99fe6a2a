#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/render/Color32.h"
#include "engine/render/TerrainData.h"

namespace engine {
class BinaryWriter;
}

// One tree of a tile as stored in its block: position normalised to the tile (x, z 0..1, y 0..1 of
// the height range), rotation in radians about the vertical.
struct EditorTreeInstance {
    // The fields below: 4 + 12 + 4 + 4 + 4 + 4 bytes.
    static constexpr int storedSize = 32;

    std::int32_t prototypeIndex = 0;
    engine::Vector3 position;
    float rotation = 0.0f;
    float heightScale = 1.0f;
    float widthScale = 1.0f;
    engine::Color32 color{255, 255, 255, 255};

    EditorTreeInstance() = default;
    explicit EditorTreeInstance(const engine::TreeInstance& t)
        : prototypeIndex(t.prototypeIndex), position(t.position), rotation(t.rotation), heightScale(t.heightScale),
          widthScale(t.widthScale), color(t.color) {}

    engine::TreeInstance toTreeInstance() const {
        engine::TreeInstance t;
        t.prototypeIndex = prototypeIndex;
        t.position = position;
        t.rotation = rotation;
        t.heightScale = heightScale;
        t.widthScale = widthScale;
        t.color = color;
        t.lightmapColor = engine::Color32(0, 0, 0, 0);
        return t;
    }
    // prototype int32, position 3 x float32, rotation, height scale, width scale float32, colour r g b a.
    void write(engine::BinaryWriter& writer) const;
};
