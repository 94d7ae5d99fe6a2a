#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/PropertySheet.h"

namespace engine {

class Texture;
class Material;
class MaterialPropertyBlock;

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied, Multiply, Max };
enum class CullMode { Off, Front, Back };
enum class ZTest { LessEqual, Less, Always };

// Fixed-function state of a shader. A material float "_Cull" (0 off, 1 front, 2 back) overrides `cull`
// and "_ZWrite" (0/1) overrides `zWrite` when the shader declares them.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    ZTest zTest = ZTest::LessEqual;
    CullMode cull = CullMode::Back;
    int queue = 2000;
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
};

// Resolves a property for one draw: property block, then material, then global values, then the
// shader's default.
class PropertyResolver {
public:
    PropertyResolver(const Material* material, const PropertySheet* block);
    const ShaderValue* find(std::string_view name) const;
    float getFloat(std::string_view name) const;
    Vector4 getVector(std::string_view name) const;
    Color getColor(std::string_view name) const;
    Matrix4x4 getMatrix(std::string_view name) const;
    // Never null: unset textures give the shader's default (white, black, grey or bump).
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    Vector4 getTextureST(std::string_view name) const;
    const Material* material() const { return material_; }

private:
    const Material* material_;
    const PropertySheet* block_;
};

// What the CPU rasteriser hands a fragment function (world and object positions, normals, UVs, colour).
struct CpuFragmentInput {
    Vector3 worldPos;
    Vector3 objectPos;
    Vector3 worldNormal;
    Vector3 objectNormal;
    Vector4 uv0;
    Vector4 uv1;
    Color color{1, 1, 1, 1};
};
using CpuFragment = std::function<Color(const CpuFragmentInput&, const PropertyResolver&)>;

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 value;                  // default for numbers and colours
    std::string texture = "white";  // default texture: white, black, gray, bump
};

struct ShaderDesc {
    std::string name;
    std::string source;                 // GLSL with VERTEX and FRAGMENT sections (see BuiltinShaders.cpp)
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;  // keywords that select variants of `source`
    RenderState state;
    CpuFragment cpu;                    // the null device's rasteriser runs this when set
    int lod = 100;
};

// A shader registered under the name the game uses ("Unlit/Color", "Custom/PlanarReflection", ...), with
// its property defaults; the OpenGL device compiles `source`, the null device uses the defaults (and
// `cpu` where there is one). Global shader values and keywords live here too.
class Shader : public Object, public std::enable_shared_from_this<Shader> {
public:
    explicit Shader(ShaderDesc desc);

    // Replaces any shader of that name.
    static void registerShader(ShaderDesc desc);
    // Null (and a log line, once per name) for an unknown name.
    static std::shared_ptr<Shader> find(std::string_view name);
    static std::vector<std::string> registeredNames();

    const std::string& source() const { return desc_.source; }
    const RenderState& state() const { return desc_.state; }
    int renderQueue() const { return desc_.state.queue; }
    const std::vector<ShaderProperty>& properties() const { return desc_.properties; }
    const ShaderProperty* property(std::string_view name) const;
    const std::vector<std::string>& keywords() const { return desc_.keywords; }
    const CpuFragment& cpuFragment() const { return desc_.cpu; }
    int maximumLOD() const { return maximumLOD_; }
    void setMaximumLOD(int lod) { maximumLOD_ = lod; }
    bool isSupported() const { return desc_.lod <= globalMaximumLOD(); }
    uint64_t id() const { return id_; }

    // Global values, read by every material that does not set the property itself.
    static void setGlobalFloat(std::string_view name, float v);
    static void setGlobalInt(std::string_view name, int v);
    static void setGlobalColor(std::string_view name, Color c);
    static void setGlobalVector(std::string_view name, Vector4 v);
    static void setGlobalMatrix(std::string_view name, const Matrix4x4& m);
    static void setGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    static float getGlobalFloat(std::string_view name);
    static int getGlobalInt(std::string_view name);
    static Color getGlobalColor(std::string_view name);
    static Vector4 getGlobalVector(std::string_view name);
    static Matrix4x4 getGlobalMatrix(std::string_view name);
    static std::shared_ptr<Texture> getGlobalTexture(std::string_view name);
    static void enableKeyword(std::string_view keyword);
    static void disableKeyword(std::string_view keyword);
    static bool isKeywordEnabled(std::string_view keyword);
    static const std::set<std::string, std::less<>>& globalKeywords();
    static int globalMaximumLOD();
    static void setGlobalMaximumLOD(int lod);
    static const PropertySheet& globals();
    // Forgets every global value and keyword (the runtime's shutdown).
    static void resetGlobals();

private:
    ShaderDesc desc_;
    int maximumLOD_ = 100000;
    uint64_t id_;
};

// Registers the engine's built-in shaders; find() does it on first use.
void registerBuiltinShaders();

}  // namespace engine
