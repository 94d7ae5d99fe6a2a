#pragma once
#include <memory>

#include "engine/math/Matrix4x4.h"

namespace engine {

class Material;
class Mesh;
class RenderTexture;
class Texture;

// Drawing outside cameras: copies between targets through a material, and meshes drawn at once
// with the active immediate-mode matrices.
class Graphics {
public:
    // Copies `source` into `destination` (null: the screen) through `material` ("_MainTex" = source);
    // a plain copy without a material.
    static void blit(Texture* source, RenderTexture* destination, const Material* material = nullptr);
    // Draws a mesh into the active target with the material last given to Material::setPass.
    static void drawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int submesh = 0);
};

}  // namespace engine
