// The engine's shaders, registered under the names the game uses. Sources are GLSL 3.30 with a
// VERTEX and a FRAGMENT section; the OpenGL device prepends the common prelude (matrices, fog, lights,
// vertex inputs; see GLRenderDevice.cpp). Where a shader has a CPU fragment, the null device's
// rasteriser draws it too, so read-backs (elevation, icons of unlit objects) are the same headless.
#include <cmath>

#include "engine/render/CpuRasterizer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

ShaderProperty prop(const char* name, ShaderPropertyType t, Vector4 v = {}, const char* tex = "white") {
    return {name, t, v, tex};
}
ShaderProperty color(const char* name, Color c) { return prop(name, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}); }
ShaderProperty number(const char* name, float v) { return prop(name, ShaderPropertyType::Float, {v, 0, 0, 0}); }
ShaderProperty texture(const char* name, const char* def = "white") { return prop(name, ShaderPropertyType::Texture, {}, def); }
ShaderProperty vector(const char* name, Vector4 v) { return prop(name, ShaderPropertyType::Vector, v); }

Color mul(Color a, Color b) { return a * b; }
Vector4 st(const PropertyResolver& p, const char* name) { return p.getTextureST(name); }
Color sampleST(const PropertyResolver& p, const char* name, Vector4 uv) {
    Vector4 s = st(p, name);
    auto t = p.getTexture(name);
    return CpuRasterizer::sample(t.get(), uv.x * s.x + s.z, uv.y * s.y + s.w);
}

// Lit world surfaces: sun, ambient, up to four point/spot lights, the light-pool textures, wetness and
// linear fog.
const char* kStandard = R"(
#ifdef VERTEX
out vec3 v_World; out vec3 v_Normal; out vec2 v_UV; out vec4 v_Color;
uniform vec4 _MainTex_ST;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(in_Position, 1.0);
    v_World = w.xyz;
    v_Normal = objectToWorldNormal(in_Normal);
    v_UV = in_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = engine_MatrixVP * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_World; in vec3 v_Normal; in vec2 v_UV; in vec4 v_Color;
uniform sampler2D _MainTex; uniform vec4 _Color; uniform vec4 _SpecColor; uniform float _Glossiness;
uniform vec4 _EmissionColor;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 lit = worldLight(v_World, n);
    float wet = clamp(weat, 0.0, 1.0);
    albedo.rgb *= mix(1.0, 0.6, wet);
    vec3 viewDir = normalize(engine_CameraPos - v_World);
    vec3 h = normalize(engine_SunDir.xyz + viewDir);
    float gloss = clamp(_Glossiness + wet * 0.4, 0.0, 1.0);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, gloss)) * gloss;
    vec3 c = albedo.rgb * lit + specular * (_SpecColor.rgb + vec3(wet * 0.3)) * engine_SunColor.rgb + _EmissionColor.rgb;
    out_Color = vec4(applyFog(c, v_World), albedo.a);
}
#endif
)";

const char* kUnlitColor = R"(
#ifdef VERTEX
void main() { gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() { out_Color = _Color; }
#endif
)";

const char* kUnlitTexture = R"(
#ifdef VERTEX
out vec2 v_UV; uniform vec4 _MainTex_ST;
void main() {
    v_UV = in_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV; uniform sampler2D _MainTex; uniform vec4 _Color;
void main() { out_Color = texture(_MainTex, v_UV) * _Color; }
#endif
)";

// Texture x vertex colour x tint: sprites, lines, particles, text.
const char* kTintedTexture = R"(
#ifdef VERTEX
out vec2 v_UV; out vec4 v_Color; uniform vec4 _MainTex_ST;
void main() {
    v_UV = in_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV; in vec4 v_Color; uniform sampler2D _MainTex; uniform vec4 _Color; uniform vec4 _TintColor;
void main() {
#ifdef ALPHA_ONLY
    vec4 t = vec4(1.0, 1.0, 1.0, texture(_MainTex, v_UV).a);
#else
    vec4 t = texture(_MainTex, v_UV);
#endif
    out_Color = t * v_Color * _Color * _TintColor;
}
#endif
)";

const char* kProjector = R"(
#ifdef VERTEX
out vec4 v_Proj;
uniform mat4 _Projector;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(in_Position, 1.0);
    v_Proj = _Projector * w;
    gl_Position = engine_MatrixVP * w;
}
#endif
#ifdef FRAGMENT
in vec4 v_Proj; uniform sampler2D _ShadowTex; uniform vec4 _Color;
void main() {
    if (v_Proj.w <= 0.0) discard;
    vec3 p = v_Proj.xyz / v_Proj.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z < 0.0 || p.z > 1.0) discard;
    out_Color = texture(_ShadowTex, p.xy) * _Color;
}
#endif
)";

const char* kPlanarReflection = R"(
#ifdef VERTEX
out vec4 v_Proj;
uniform mat4 _ProjMatrix;
void main() {
    v_Proj = _ProjMatrix * vec4(in_Position, 1.0);
    gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec4 v_Proj; uniform sampler2D _MainTex; uniform vec4 _Color;
void main() {
    vec2 uv = v_Proj.xy / max(abs(v_Proj.w), 1e-6) * 0.5 + 0.5;
    out_Color = texture(_MainTex, uv) * _Color;
}
#endif
)";

// Elevation of the ground under an object's skirt, drawn from above: red = the fragment's height over
// the terrain height range (_Offset.y), green = weight, 1 inside the outline falling with the distance d
// to the outline edge (whose ends are UV0 and UV1, as horizontal x, z in the skirt's frame):
// (1 - d / 200) x (1 - smoothstep(_Width x _Hardness, _Width, d)). Skirts combine by maximum.
const char* kEditorBuildTerrain = R"(
#ifdef VERTEX
out vec3 v_Obj; out vec3 v_World; out vec3 v_N; out vec2 v_A; out vec2 v_B;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(in_Position, 1.0);
    v_Obj = in_Position; v_World = w.xyz; v_N = in_Normal; v_A = in_UV0.xy; v_B = in_UV1.xy;
    gl_Position = engine_MatrixVP * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_Obj; in vec3 v_World; in vec3 v_N; in vec2 v_A; in vec2 v_B;
uniform vec4 _Offset; uniform float _Width; uniform float _Hardness;
void main() {
    float d = 0.0;
    if (dot(v_N, v_N) > 1e-8) {
        vec2 p = v_Obj.xz;
        vec2 ab = v_B - v_A;
        float t = clamp(dot(p - v_A, ab) / max(dot(ab, ab), 1e-12), 0.0, 1.0);
        d = length(p - (v_A + ab * t));
        if (dot(p - v_A, v_N.xz) > 0.0) d = 0.0;
    }
    float g = clamp(1.0 - d / 200.0, 0.0, 1.0);
    if (_Width > 0.0) g *= 1.0 - smoothstep(_Width * _Hardness, _Width, d);
    float r = clamp(v_World.y / max(_Offset.y, 1e-6), 0.0, 1.0);
    out_Color = vec4(r, g, 0.0, 1.0);
}
#endif
)";

Color editorBuildTerrainCpu(const CpuFragmentInput& in, const PropertyResolver& p) {
    float d = 0.0f;
    Vector3 n = in.objectNormal;
    if (n.sqrMagnitude() > 1e-8f) {
        Vector2 pt(in.objectPos.x, in.objectPos.z), a(in.uv0.x, in.uv0.y), b(in.uv1.x, in.uv1.y);
        Vector2 ab = b - a;
        float t = Mathf::clamp(Vector2::dot(pt - a, ab) / std::max(Vector2::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        d = (pt - (a + ab * t)).magnitude();
        if (Vector2::dot(pt - a, {n.x, n.z}) > 0.0f) d = 0.0f;
    }
    float g = Mathf::clamp01(1.0f - d / 200.0f);
    float width = p.getFloat("_Width"), hard = p.getFloat("_Hardness");
    if (width > 0.0f) g *= 1.0f - Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(width * hard, width, d));
    float r = Mathf::clamp01(in.worldPos.y / std::max(p.getVector("_Offset").y, 1e-6f));
    return {r, g, 0.0f, 1.0f};
}

const char* kEditorPostProcess = R"(
#ifdef VERTEX
out vec2 v_UV;
void main() { v_UV = in_UV0.xy; gl_Position = vec4(in_Position.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
in vec2 v_UV; uniform sampler2D _MainTex; uniform sampler2D _SelectMask; uniform vec4 _TintColor;
void main() {
    vec4 src = texture(_MainTex, v_UV);
    float m = texture(_SelectMask, v_UV).a;
    out_Color = vec4(mix(src.rgb, _TintColor.rgb, m * _TintColor.a), 1.0);
}
#endif
)";

const char* kBlit = R"(
#ifdef VERTEX
out vec2 v_UV;
void main() { v_UV = in_UV0.xy; gl_Position = vec4(in_Position.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
in vec2 v_UV; uniform sampler2D _MainTex;
void main() { out_Color = texture(_MainTex, v_UV); }
#endif
)";

const char* kError = R"(
#ifdef VERTEX
void main() { gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
void main() { out_Color = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// The sky drawn at the far plane: blends the previous cube into the current one by _TexTime.
const char* kSkyCubemap = R"(
#ifdef VERTEX
out vec3 v_Dir;
void main() {
    v_Dir = in_Position;
    vec4 p = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
    gl_Position = p.xyww;
}
#endif
#ifdef FRAGMENT
in vec3 v_Dir; uniform samplerCube _Tex; uniform samplerCube _PrevTex; uniform float _TexTime; uniform vec4 _Tint;
void main() {
    vec3 d = normalize(v_Dir);
    vec4 c = mix(texture(_PrevTex, d), texture(_Tex, d), clamp(_TexTime, 0.0, 1.0));
    out_Color = vec4(c.rgb * _Tint.rgb, 1.0);
}
#endif
)";

const char* kSkyGradient = R"(
#ifdef VERTEX
out vec3 v_Dir;
void main() {
    v_Dir = in_Position;
    vec4 p = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
    gl_Position = p.xyww;
}
#endif
#ifdef FRAGMENT
in vec3 v_Dir; uniform vec4 _SkyColor; uniform vec4 _HorizonColor; uniform vec4 _GroundColor;
void main() {
    float y = normalize(v_Dir).y;
    vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(y, 0.5)) : mix(_HorizonColor.rgb, _GroundColor.rgb, pow(-y, 0.5));
    out_Color = vec4(c, 1.0);
}
#endif
)";

// Terrain: up to eight splat layers weighted by two control maps, lit like Standard.
const char* kTerrain = R"(
#ifdef VERTEX
out vec3 v_World; out vec3 v_Normal; out vec2 v_UV;
void main() {
    vec4 w = OBJECT_TO_WORLD * vec4(in_Position, 1.0);
    v_World = w.xyz; v_Normal = objectToWorldNormal(in_Normal); v_UV = in_UV0.xy;
    gl_Position = engine_MatrixVP * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_World; in vec3 v_Normal; in vec2 v_UV;
uniform sampler2D _Control0; uniform sampler2D _Control1;
uniform sampler2D _Splat0; uniform sampler2D _Splat1; uniform sampler2D _Splat2; uniform sampler2D _Splat3;
uniform sampler2D _Splat4; uniform sampler2D _Splat5; uniform sampler2D _Splat6; uniform sampler2D _Splat7;
uniform vec4 _Splat0_ST; uniform vec4 _Splat1_ST; uniform vec4 _Splat2_ST; uniform vec4 _Splat3_ST;
uniform vec4 _Splat4_ST; uniform vec4 _Splat5_ST; uniform vec4 _Splat6_ST; uniform vec4 _Splat7_ST;
uniform float _LayerCount; uniform vec4 _Color;
vec3 layer(sampler2D s, vec4 st) { return texture(s, v_UV * st.xy + st.zw).rgb; }
void main() {
    vec4 c0 = texture(_Control0, v_UV);
    vec3 albedo = layer(_Splat0, _Splat0_ST) * c0.r + layer(_Splat1, _Splat1_ST) * c0.g +
                  layer(_Splat2, _Splat2_ST) * c0.b + layer(_Splat3, _Splat3_ST) * c0.a;
    float total = c0.r + c0.g + c0.b + c0.a;
    if (_LayerCount > 4.0) {
        vec4 c1 = texture(_Control1, v_UV);
        albedo += layer(_Splat4, _Splat4_ST) * c1.r + layer(_Splat5, _Splat5_ST) * c1.g +
                  layer(_Splat6, _Splat6_ST) * c1.b + layer(_Splat7, _Splat7_ST) * c1.a;
        total += c1.r + c1.g + c1.b + c1.a;
    }
    if (total > 1e-4) albedo /= total; else albedo = layer(_Splat0, _Splat0_ST);
    albedo *= _Color.rgb * mix(1.0, 0.6, clamp(weat, 0.0, 1.0));
    vec3 n = normalize(v_Normal);
    out_Color = vec4(applyFog(albedo * worldLight(v_World, n), v_World), 1.0);
}
#endif
)";

ShaderDesc make(const char* name, const char* src, std::vector<ShaderProperty> props, RenderState state = {},
                CpuFragment cpu = nullptr, std::vector<std::string> keywords = {}) {
    ShaderDesc d;
    d.name = name;
    d.source = src;
    d.properties = std::move(props);
    d.state = state;
    d.cpu = std::move(cpu);
    d.keywords = std::move(keywords);
    return d;
}

RenderState transparentState(BlendMode blend = BlendMode::Alpha) {
    RenderState s;
    s.blend = blend;
    s.zWrite = false;
    s.cull = CullMode::Off;
    s.queue = 3000;
    return s;
}

}  // namespace

void registerBuiltinShaders() {
    const Color white = Color::white();
    std::vector<ShaderProperty> lightInputs = {texture("_LightTex", "black"), texture("_LightTex2", "black"),
                                               number("_LightFactor2", 0.0f), color("_LightColor2", white),
                                               number("weat", 0.0f), number("puddle", 0.0f)};
    auto withLight = [&](std::vector<ShaderProperty> p) {
        p.insert(p.end(), lightInputs.begin(), lightInputs.end());
        return p;
    };

    Shader::registerShader(make("Standard", kStandard,
                                withLight({color("_Color", white), texture("_MainTex"), color("_SpecColor", {0.2f, 0.2f, 0.2f, 1}),
                                           number("_Glossiness", 0.3f), color("_EmissionColor", Color::clear()),
                                           number("_ReflectIntensity", 0.0f), number("_Reflect", 0.0f), number("_Cull", 2.0f)}),
                                {}, nullptr, {"LIGHT2_ON"}));

    Shader::registerShader(make("Unlit/Color", kUnlitColor, {color("_Color", white)}, {},
                                [](const CpuFragmentInput&, const PropertyResolver& p) { return p.getColor("_Color"); }));

    Shader::registerShader(make("Unlit/Texture", kUnlitTexture, {texture("_MainTex"), color("_Color", white)}, {},
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    return mul(sampleST(p, "_MainTex", in.uv0), p.getColor("_Color"));
                                }));

    auto tinted = [](const CpuFragmentInput& in, const PropertyResolver& p) {
        return sampleST(p, "_MainTex", in.uv0) * in.color * p.getColor("_Color") * p.getColor("_TintColor");
    };
    std::vector<ShaderProperty> tintProps = {texture("_MainTex"), color("_Color", white), color("_TintColor", white),
                                             number("_Cull", 0.0f)};
    RenderState alpha = transparentState();
    Shader::registerShader(make("Unlit/Transparent", kTintedTexture, tintProps, alpha, tinted));
    Shader::registerShader(make("Sprites/Default", kTintedTexture, tintProps, alpha, tinted));
    Shader::registerShader(make("Mobile/Particles/Alpha Blended", kTintedTexture, tintProps, alpha, tinted));
    Shader::registerShader(make("Mobile/Particles/Additive", kTintedTexture, tintProps, transparentState(BlendMode::Additive), tinted));
    Shader::registerShader(make("Legacy Shaders/Particles/Alpha Blended", kTintedTexture, tintProps, alpha, tinted));

    ShaderDesc text = make("GUI/Text Shader", kTintedTexture, tintProps, alpha,
                           [](const CpuFragmentInput& in, const PropertyResolver& p) {
                               Color t = sampleST(p, "_MainTex", in.uv0);
                               return Color(1, 1, 1, t.a) * in.color * p.getColor("_Color");
                           });
    text.source = std::string("#define ALPHA_ONLY\n") + kTintedTexture;
    Shader::registerShader(std::move(text));

    RenderState proj = transparentState();
    proj.queue = 2500;
    proj.offsetFactor = -1.0f;
    proj.offsetUnits = -1.0f;
    proj.cull = CullMode::Back;
    Shader::registerShader(make("Projector/Transparent", kProjector,
                                {texture("_ShadowTex"), color("_Color", white)}, proj,
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    Vector4 h = p.getMatrix("_Projector") * Vector4(in.worldPos, 1.0f);
                                    if (h.w <= 0.0f) return Color(0, 0, 0, -1);
                                    Vector3 q(h.x / h.w, h.y / h.w, h.z / h.w);
                                    if (q.x < 0 || q.x > 1 || q.y < 0 || q.y > 1 || q.z < 0 || q.z > 1) return Color(0, 0, 0, -1);
                                    auto t = p.getTexture("_ShadowTex");
                                    return CpuRasterizer::sample(t.get(), q.x, q.y) * p.getColor("_Color");
                                }));

    Shader::registerShader(make("Custom/PlanarReflection", kPlanarReflection,
                                {texture("_MainTex", "black"), color("_Color", white),
                                 vector("_Forward", {0, 0, 1, 0}), vector("_Up", {0, 1, 0, 0}), vector("_Right", {1, 0, 0, 0})},
                                {}, [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    Vector4 h = p.getMatrix("_ProjMatrix") * Vector4(in.objectPos, 1.0f);
                                    float w = std::max(std::fabs(h.w), 1e-6f);
                                    auto t = p.getTexture("_MainTex");
                                    return CpuRasterizer::sample(t.get(), h.x / w * 0.5f + 0.5f, h.y / w * 0.5f + 0.5f) *
                                           p.getColor("_Color");
                                }));

    RenderState elevation;
    elevation.blend = BlendMode::Max;
    elevation.zWrite = false;
    elevation.zTest = ZTest::Always;
    elevation.cull = CullMode::Off;
    Shader::registerShader(make("Custom/EditorBuildTerrain", kEditorBuildTerrain,
                                {vector("_Offset", {0, 1, 0, 0}), number("_Width", 50.0f), number("_Hardness", 0.0f)},
                                elevation, editorBuildTerrainCpu));

    RenderState screen;
    screen.zWrite = false;
    screen.zTest = ZTest::Always;
    screen.cull = CullMode::Off;
    Shader::registerShader(make("Custom/EditorPostProcess", kEditorPostProcess,
                                {texture("_MainTex"), texture("_SelectMask", "black"), color("_TintColor", {1, 0.6f, 0, 0.5f})},
                                screen, [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    Color src = sampleST(p, "_MainTex", in.uv0);
                                    float m = CpuRasterizer::sample(p.getTexture("_SelectMask").get(), in.uv0.x, in.uv0.y).a;
                                    Color tint = p.getColor("_TintColor");
                                    Color c = Color::lerpUnclamped(src, tint, m * tint.a);
                                    return c.withAlpha(1.0f);
                                }));
    Shader::registerShader(make("Hidden/Blit", kBlit, {texture("_MainTex")}, screen,
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    return CpuRasterizer::sample(p.getTexture("_MainTex").get(), in.uv0.x, in.uv0.y);
                                }));
    Shader::registerShader(make("Hidden/InternalError", kError, {}, {},
                                [](const CpuFragmentInput&, const PropertyResolver&) { return Color::magenta(); }));

    RenderState sky;
    sky.zWrite = false;
    sky.cull = CullMode::Off;
    sky.queue = 1000;
    Shader::registerShader(make("Skybox/Cubemap", kSkyCubemap,
                                {prop("_Tex", ShaderPropertyType::Texture, {}, "black"),
                                 prop("_PrevTex", ShaderPropertyType::Texture, {}, "black"), number("_TexTime", 1.0f),
                                 color("_Tint", white)},
                                sky));
    Shader::registerShader(make("Skybox/Gradient", kSkyGradient,
                                {color("_SkyColor", {0.35f, 0.55f, 0.85f, 1}), color("_HorizonColor", {0.75f, 0.8f, 0.85f, 1}),
                                 color("_GroundColor", {0.35f, 0.33f, 0.3f, 1})},
                                sky));

    std::vector<ShaderProperty> terrainProps = {texture("_Control0", "black"), texture("_Control1", "black"),
                                                number("_LayerCount", 1.0f), color("_Color", white)};
    for (int i = 0; i < 8; ++i) terrainProps.push_back(prop(("_Splat" + std::to_string(i)).c_str(), ShaderPropertyType::Texture, {}, "gray"));
    Shader::registerShader(make("Nature/Terrain/Standard", kTerrain, withLight(terrainProps), {}, nullptr, {"LIGHT2_ON"}));
}

}  // namespace engine
