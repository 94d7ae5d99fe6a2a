#pragma once
#include <memory>
#include <string>

#include "engine/math/Color.h"

namespace engine {

class GameObject;
class Material;
class Mesh;

enum class PrimitiveType { Cube, Sphere, Cylinder, Quad, Plane };

// Meshes for content code, clockwise front faces, with normals, UVs and tangents:
// cube 1 x 1 x 1, sphere of radius 0.5, cylinder of radius 0.5 and height 2, quad 1 x 1 in the x-y
// plane facing -z, plane 10 x 10 in the x-z plane facing up (10 x 10 cells).
class Primitives {
public:
    static std::shared_ptr<Mesh> cube();
    static std::shared_ptr<Mesh> sphere(int slices = 24, int stacks = 16);
    static std::shared_ptr<Mesh> cylinder(int slices = 24);
    static std::shared_ptr<Mesh> quad();
    static std::shared_ptr<Mesh> plane(int cells = 10);
    // The shared mesh of a type (made once).
    static std::shared_ptr<Mesh> shared(PrimitiveType type);
    // A new object with a mesh filter and a mesh renderer showing the primitive in "Standard".
    static GameObject* create(PrimitiveType type, std::string name = "");
    // The material primitives start with (one per colour, shared).
    static std::shared_ptr<Material> defaultMaterial();
};

}  // namespace engine
