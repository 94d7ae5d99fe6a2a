#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

enum class LineAlignment { View, TransformZ };
enum class LineTextureMode { Stretch, Tile };

// A strip through points, facing the camera (or the object's z axis), with widths from start to end
// (or a curve over its length) and colours from start to end (or a gradient). Texture offset animation
// goes through the material's "_MainTex" offset.
class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    LineRenderer();
    LineRenderer(const LineRenderer& other);
    const char* typeName() const override { return "LineRenderer"; }

    int positionCount() const { return int(positions_.size()); }
    void setPositionCount(int n) { positions_.resize(size_t(std::max(n, 0))); }
    void setPositions(std::vector<Vector3> p) { positions_ = std::move(p); }
    const std::vector<Vector3>& positions() const { return positions_; }
    void setPosition(int i, Vector3 p) {
        if (i >= 0 && size_t(i) < positions_.size()) positions_[size_t(i)] = p;
    }
    Vector3 getPosition(int i) const { return i >= 0 && size_t(i) < positions_.size() ? positions_[size_t(i)] : Vector3(); }

    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    // When set, the width over the line's length 0..1 (times widthMultiplier), instead of start/end.
    std::optional<AnimationCurve> widthCurve;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // When set, the colour over the line's length, instead of start/end.
    std::optional<Gradient> colorGradient;
    bool useWorldSpace = true;
    bool loop = false;
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;

    float widthAt(float t) const;
    Color colorAt(float t) const;
    Bounds bounds() const override;
    void collect(const RenderContext& ctx, std::vector<RenderItem>& out) override;
    // The strip as built for the last camera (for tests and debugging).
    const Mesh* builtMesh() const { return mesh_.get(); }

private:
    std::vector<Vector3> worldPoints() const;
    std::vector<Vector3> positions_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
