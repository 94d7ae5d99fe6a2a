#pragma once
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Material;
class Mesh;
class Transform;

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
    // A child of `parent` (a template child under a template) showing the primitive in `material`, at
    // the given local pose and scale: the one part builder of the content code.
    static GameObject* createChild(Transform* parent, PrimitiveType type, std::string name,
                                   std::shared_ptr<Material> material, Vector3 localPosition = {},
                                   Vector3 localScale = Vector3::one(), Quaternion localRotation = Quaternion::identity());
    // A new "Standard" material of one colour (its own, so it can be painted apart from others);
    // with alpha below 1 it blends ("_Mode" 3).
    static std::shared_ptr<Material> colouredMaterial(Color colour);
    // The material primitives start with (one per colour, shared).
    static std::shared_ptr<Material> defaultMaterial();
};

}  // namespace engine
