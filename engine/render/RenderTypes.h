#pragma once
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class PropertySheet;
class Renderer;

// One draw: a submesh with a material at a pose (or at many poses, instanced).
struct RenderItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    const PropertySheet* block = nullptr;
    Matrix4x4 model;
    const std::vector<Matrix4x4>* instances = nullptr;
    int queue = 2000;
    float distance = 0.0f;  // from the camera, for sorting
    Renderer* owner = nullptr;
    int layer = 0;
    bool receiveProjectors = true;
    bool castsShadows = true;  // false: left out of the sun's shadow map whatever the owner says
    // The item's own world box, where it is a small part of its owner (a terrain chunk): lights
    // are matched against it rather than the owner's bounds.
    bool hasBounds = false;
    Bounds bounds;
};

// What a renderer needs to know of the camera pass it is drawn in.
struct RenderContext {
    Camera* camera = nullptr;
    Vector3 cameraPosition;
    Vector3 cameraForward;
    Matrix4x4 view;
    Matrix4x4 projection;
    float pixelHeight = 720.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    Plane frustum[6];
    int pass = 0;
};

}  // namespace engine
