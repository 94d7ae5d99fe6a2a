#pragma once
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

class Material;

// Immediate-mode drawing into the active render target (RenderTexture::active(), or the screen) for
// editor and map code: set a material with Material::setPass, push matrices, then begin ... end.
// Also the one switch that flips face culling (mirrored views).
class GL {
public:
    enum Mode { LINES, LINE_STRIP, TRIANGLES, TRIANGLE_STRIP, QUADS };

    static void pushMatrix();
    static void popMatrix();
    static void loadIdentity();
    // Projection to 0..1 on both axes (origin bottom-left).
    static void loadOrtho();
    // Projection to pixels of the active target.
    static void loadPixelMatrix();
    static void loadProjectionMatrix(const Matrix4x4& m);
    static void multMatrix(const Matrix4x4& m);
    static Matrix4x4 modelview();
    static void setModelview(const Matrix4x4& m);

    static void begin(Mode mode);
    static void vertex3(float x, float y, float z) { vertex({x, y, z}); }
    static void vertex(Vector3 v);
    static void texCoord2(float u, float v);
    static void texCoord(Vector3 uv) { texCoord2(uv.x, uv.y); }
    static void color(Color c);
    static void end();
    // A mesh at `matrix` (times the modelview) with the current material.
    static void drawMesh(const class Mesh& mesh, const Matrix4x4& matrix, int submesh = 0);

    static void clear(bool clearDepth, bool clearColor, Color background);
    // Pixel rectangle of the active target that drawing goes to (until the target changes).
    static void viewport(Rect pixelRect);
    static bool invertCulling();
    static void setInvertCulling(bool invert);
    static void setMaterial(const Material* material);
};

}  // namespace engine
