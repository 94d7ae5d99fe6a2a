#pragma once
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine {

class Material;
class Mesh;
class Texture2D;

// A far tree as one camera-facing quad: the tree's picture from the side (colour and surface
// direction per texel) baked once from its parts, so that the quad is lit like the mesh it stands
// for. The quad turns about the vertical to face the camera in the "Hidden/TreeBillboard" shader.
struct TreeBillboard {
    // The unit quad (x in -0.5..0.5, y in 0..1) every billboard draws.
    static std::shared_ptr<Mesh> quad();

    struct Part {
        std::shared_ptr<Mesh> mesh;
        std::vector<std::shared_ptr<Material>> materials;  // per submesh
        Matrix4x4 local;                                    // the part in the tree's own space
    };
    // Bakes the picture of a tree made of these parts; an empty billboard (no material) when the
    // parts have nothing to draw.
    static TreeBillboard bake(const std::vector<Part>& parts);

    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> colour, normals;
    // Maps the unit quad onto the tree's outline in its own space: its width is the tree's widest
    // reach about the trunk's axis (twice), its height from the lowest to the highest point.
    Matrix4x4 local;

    // Pixels of the baked pictures.
    static constexpr int pictureHeight = 128;
};

}  // namespace engine
