#pragma once
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Mesh;

// A small triangle rasteriser that stands in for the GPU headless: it draws a submesh with a shader's
// CPU fragment function into a float RGBA image (row 0 at the bottom), with depth test, culling and
// the shader's blending, so images read back are the same with and without a GPU.
class CpuRasterizer {
public:
    struct Target {
        float* color = nullptr;  // width x height x 4
        float* depth = nullptr;  // width x height, or null
        int width = 0;
        int height = 0;
    };
    struct Job {
        const Mesh* mesh = nullptr;
        int submesh = 0;
        Matrix4x4 model;
        Matrix4x4 view;
        Matrix4x4 projection;
        RectInt viewport;
        RenderState state;
        bool invertCulling = false;
        const CpuFragment* fragment = nullptr;
        const PropertyResolver* properties = nullptr;
    };
    // Returns the number of pixels written.
    static int draw(const Target& target, const Job& job);
    // Samples a texture on the CPU (Texture2D pixels, or a render texture's CPU image), bilinear, clamped.
    static Color sample(const Texture* texture, float u, float v);
};

}  // namespace engine
