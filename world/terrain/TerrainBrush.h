#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"
#include "engine/render/Arrays.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

// The world editor's terrain brush: while a stroke runs it works every frame on the square grids the
// terrain manager cuts around its centre and writes them back. Modes: 0 off, 1 raise heights,
// 2 trees, 3 textures, 4 fit to the elevation of objects, 5 smooth. Left Shift (or `invert`) lowers,
// removes or fades instead. The brush shape is the alpha of `texMask` (full strength without one).
class TerrainBrush : public engine::Cloneable<TerrainBrush>, public engine::SingleInstance<TerrainBrush> {
public:
    const char* typeName() const override { return "TerrainBrush"; }

    int mode = 0;
    float intensity = 0.5f;
    float radius = 10.0f;
    std::shared_ptr<engine::Texture2D> texMask;
    int texID = 0;
    bool invert = false;
    bool painting = false;
    // The visible disc (optional).
    engine::Ref<engine::GameObject> brush;
    // Where the brush stands (the terrain under the pointer, one unit above it).
    engine::Vector3 centre;

    // From the editor camera: a left press or drag in the view while mode is not 0.
    void beginStroke(engine::Vector3 screenPosition);
    void movePointer(engine::Vector3 screenPosition) { pointer_ = screenPosition; }
    // Pointer released or drag ended: the edited region is recomposed at the end of the frame.
    void endStroke();
    // One frame of painting at the brush's centre.
    void paintAt(engine::Vector3 worldCentre);
    // The mask's strength at a grid cell (bilinear alpha at column / columns, row / rows).
    float maskAt(int row, int column, int rows, int columns) const;

    // The per-mode grid steps (sign -1 inverts).
    void raise(engine::Array2D<float>& heights, float sign) const;
    void fitToward(engine::Array2D<float>& heights, engine::Array2D<float> target, float sign) const;
    void smooth(engine::Array2D<float>& heights, float sign) const;
    // Heights moved toward the target (modes 4 and 5); inverted, away from it at a bounded rate.
    void moveToward(engine::Array2D<float>& heights, const engine::Array2D<float>& target, float sign) const;
    void paint(engine::Array3D<float>& weights, float sign) const;
    void plant(engine::Array2D<float>& density, float sign) const;

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
    void update() override;

private:
    // The editor's edit mode when last looked at (-1: not yet).
    std::int32_t seenEditMode_ = -1;
    bool shiftHeld_ = false;
    engine::Vector3 pointer_;
};
