// The engine's shaders, registered under the names the game uses. Sources are GLSL 3.30 with a
// VERTEX and a FRAGMENT section; the OpenGL device prepends the common prelude (matrices, fog, lights,
// vertex inputs; see GLRenderDevice.cpp). Where a shader has a CPU fragment, the null device's
// rasteriser draws it too, so read-backs (elevation, icons of unlit objects) are the same headless.
#include <cmath>

#include "engine/render/CpuRasterizer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// The four helpers below all build their entries here. Both defaults are stored whatever the type
// is, so a number also carries a texture name and a texture a zero vector; the type tells which of
// the two counts.
ShaderProperty prop(const char* name, ShaderPropertyType t, Vector4 v = {}, const char* tex = "white") {
    return {name, t, v, tex};
}
ShaderProperty color(const char* name, Color c) { return prop(name, ShaderPropertyType::Color, {c.r, c.g, c.b, c.a}); }
// The value sits in x, and the other three components stay zero.
ShaderProperty number(const char* name, float v) { return prop(name, ShaderPropertyType::Float, {v, 0, 0, 0}); }
// White is the default because the shaders multiply the sample by a tint: a material that sets no
// picture then shows the plain tint. Shaders that need another neutral picture pass its name.
ShaderProperty texture(const char* name, const char* def = "white") { return prop(name, ShaderPropertyType::Texture, {}, def); }
ShaderProperty vector(const char* name, Vector4 v) { return prop(name, ShaderPropertyType::Vector, v); }

Color mul(Color a, Color b) { return a * b; }
Vector4 st(const PropertyResolver& p, const char* name) { return p.getTextureST(name); }
// The CPU side of the GLSL line in_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw: x and y scale the
// coordinates, z and w shift them. With a scale of (2, 2) and a shift of (0.5, 0), the coordinates
// (0.25, 0.5) read the texture at (1, 1). CPU fragments pass the raw mesh coordinates, as no
// vertex stage has applied this yet.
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
    float pool = puddleMask(v_World, n);
    wet = max(wet, pool);
    albedo.rgb *= mix(1.0, 0.6, wet);
    vec3 viewDir = normalize(engine_CameraPos - v_World);
    vec3 c = albedo.rgb * lit + _EmissionColor.rgb;
#ifdef SPECULAR_ON
    vec3 h = normalize(engine_SunDir.xyz + viewDir);
    float gloss = clamp(_Glossiness + wet * 0.4, 0.0, 1.0);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, gloss)) * gloss;
    c += specular * (_SpecColor.rgb + vec3(wet * 0.3)) * engine_SunColor.rgb;
#endif
    c = wetReflection(c, n, viewDir, wet, pool);
    out_Color = vec4(applyFog(c, v_World), albedo.a);
}
#endif
)";

// Shared by "Unlit/Color" and "Hidden/EditorHandle", which differ only in render state. It reads
// neither light nor fog nor vertex colour, so the output is exactly _Color, alpha included.
const char* kUnlitColor = R"(
#ifdef VERTEX
void main() { gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() { out_Color = _Color; }
#endif
)";

// Unlike kTintedTexture below, this ignores the vertex colour, so meshes whose colours hold
// something else can still use it. Scale and offset are applied per vertex, which is enough
// because they are linear across a triangle.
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

// Draws a picture onto existing geometry as a slide projector would. The divide by w is done per
// fragment, since its result does not vary linearly across a triangle, and fragments with w at or
// below zero go first: behind the projector the divide would mirror them back into the picture.
// _Projector must map its volume to 0..1 on all three axes, not to -1..1. For example, v_Proj =
// (1, 1, 1, 2) reads the middle of the picture.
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

// See-through glass tinted by _Color, with rain drops from a normal map (_BumpMap, flat where the
// glass is dry): PROJECT maps the glass through _ProjMatrix (a windshield rain camera), UV by its own
// texture coordinates. A drop bends the light: it shows brighter and less see-through.
const char* kWindowGlass = R"(
#ifdef VERTEX
out vec2 v_UV; out vec3 v_World; out vec3 v_Normal;
uniform mat4 _ProjMatrix;
void main() {
#ifdef PROJECT
    vec4 p = _ProjMatrix * vec4(in_Position, 1.0);
    v_UV = p.xy / max(abs(p.w), 1e-6) * 0.5 + 0.5;
#else
    v_UV = in_UV0.xy;
#endif
    vec4 w = OBJECT_TO_WORLD * vec4(in_Position, 1.0);
    v_World = w.xyz;
    v_Normal = objectToWorldNormal(in_Normal);
    gl_Position = engine_MatrixVP * w;
}
#endif
#ifdef FRAGMENT
in vec2 v_UV; in vec3 v_World; in vec3 v_Normal;
uniform sampler2D _BumpMap; uniform vec4 _Color;
void main() {
    vec3 b = texture(_BumpMap, v_UV).rgb * 2.0 - 1.0;
    float drop = clamp(length(b.xy) * 2.5, 0.0, 1.0);
    vec3 n = normalize(v_Normal);
    vec3 viewDir = normalize(engine_CameraPos - v_World);
    float rim = pow(clamp(1.0 - abs(b.z), 0.0, 1.0), 0.5);
    vec3 sky = engine_FogColor.rgb * 0.7 + engine_Ambient.rgb * 0.5 + engine_SunColor.rgb * 0.25;
    float glint = pow(max(dot(reflect(-viewDir, normalize(n + vec3(b.xy, 0.0))), engine_SunDir.xyz), 0.0), 24.0);
    vec3 c = mix(_Color.rgb, sky, drop * 0.8) + (rim * 0.25 + glint) * drop * (engine_SunColor.rgb + vec3(0.15));
    out_Color = vec4(c, clamp(_Color.a + drop * 0.55, 0.0, 1.0));
}
#endif
)";

// Looks the picture up by where the surface lies in the view of _ProjMatrix, not by the mesh's
// texture coordinates. The matrix is applied to the object-space position, so it has to contain
// the object's own transform. The result goes from -1..1 to 0..1: -1 reads one edge, 0 the middle
// and 1 the other edge. The floor under w prevents a division by zero.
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

// The C++ twin of the fragment stage of kEditorBuildTerrain. The output is data, a height and a
// weight, so a change to a formula here has to be made in the GLSL as well, or the two devices
// give different elevations for the same skirt.
Color editorBuildTerrainCpu(const CpuFragmentInput& in, const PropertyResolver& p) {
    float d = 0.0f;
    Vector3 n = in.objectNormal;
    // A zero normal marks geometry with no outline edge to measure from. Its distance stays 0 and
    // it keeps the full weight.
    if (n.sqrMagnitude() > 1e-8f) {
        Vector2 pt(in.objectPos.x, in.objectPos.z), a(in.uv0.x, in.uv0.y), b(in.uv1.x, in.uv1.y);
        Vector2 ab = b - a;
        // Finds the nearest point on the edge from a to b as a fraction t. The clamp keeps it
        // between the ends, so past a corner the distance is taken to that corner. When both ends
        // coincide the floor under the divisor gives t = 0, and d becomes the distance to a.
        float t = Mathf::clamp(Vector2::dot(pt - a, ab) / std::max(Vector2::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        d = (pt - (a + ab * t)).magnitude();
        // The normal is used here as a horizontal direction across the edge, not for shading. A
        // fragment on the side it points to counts as inside, however far from the edge it lies.
        if (Vector2::dot(pt - a, {n.x, n.z}) > 0.0f) d = 0.0f;
    }
    // The weight falls in a straight line and reaches 0 at 200 units from the edge, even when no
    // width is set.
    float g = Mathf::clamp01(1.0f - d / 200.0f);
    float width = p.getFloat("_Width"), hard = p.getFloat("_Hardness");
    // inverseLerp followed by a 0..1 smoothStep does what GLSL's smoothstep does between the same
    // two edges. With the default width 50 and hardness 0, a fragment at d = 25 has 0.875 from the
    // line above, times 0.5 here, which gives 0.4375. Past the width the weight is 0; a width of 0
    // or less leaves the straight fall alone.
    if (width > 0.0f) g *= 1.0f - Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(width * hard, width, d));
    // A height of 30 over a range of 120 is stored as 0.25. Heights below zero or above the range
    // are clamped, so they cannot be read back, and the floor keeps a zero range from dividing by
    // zero.
    float r = Mathf::clamp01(in.worldPos.y / std::max(p.getVector("_Offset").y, 1e-6f));
    return {r, g, 0.0f, 1.0f};
}

// The mesh positions are used directly as clip coordinates, with no matrix, so the quad must span
// -1..1 to cover the screen. The mask's alpha times the tint's alpha says how far the scene colour
// moves towards the tint, and the output alpha is fixed at 1 whatever the scene held.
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

// Depth from the sun, for the shadow map.
const char* kShadowCaster = R"(
#ifdef VERTEX
void main() { gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
void main() { out_Color = vec4(gl_FragCoord.z, 0.0, 0.0, 1.0); }
#endif
)";

// A tree's parts seen from the side, for its far billboard: the colour, or with _BakeNormals the
// surface direction in the picture's frame (right, up, towards the viewer) packed into 0..1.
const char* kTreeImpostorBake = R"(
#ifdef VERTEX
out vec3 v_Normal; out vec2 v_UV; out vec4 v_Color;
uniform vec4 _MainTex_ST;
void main() {
    v_Normal = objectToWorldNormal(in_Normal);
    v_UV = in_UV0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = in_Color;
    gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec3 v_Normal; in vec2 v_UV; in vec4 v_Color;
uniform sampler2D _MainTex; uniform vec4 _Color; uniform float _BakeNormals;
uniform vec4 _BakeRight; uniform vec4 _BakeToward;
void main() {
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 framed = vec3(dot(n, _BakeRight.xyz), n.y, dot(n, _BakeToward.xyz));
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    out_Color = _BakeNormals > 0.5 ? vec4(framed * 0.5 + 0.5, 1.0) : vec4(albedo.rgb, 1.0);
}
#endif
)";

// A far tree: the unit quad turned about the vertical towards the camera and stretched over the
// tree's outline (the instance's x and y axes), showing the baked picture, lit like "Standard" from
// the baked surface directions and fogged.
const char* kTreeBillboard = R"(
#ifdef VERTEX
out vec3 v_World; out vec2 v_UV; out vec3 v_Right; out vec3 v_Toward;
void main() {
    mat4 m = OBJECT_TO_WORLD;
    vec3 base = (m * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 toward = engine_CameraPos - base;
    toward.y = 0.0;
    toward = dot(toward, toward) > 1e-8 ? normalize(toward) : vec3(0.0, 0.0, 1.0);
    vec3 right = cross(toward, vec3(0.0, 1.0, 0.0));
    vec3 w = base + right * (in_Position.x * length(m[0].xyz)) + vec3(0.0, in_Position.y * length(m[1].xyz), 0.0);
    v_World = w;
    v_UV = in_UV0.xy;
    v_Right = right;
    v_Toward = toward;
    gl_Position = engine_MatrixVP * vec4(w, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 v_World; in vec2 v_UV; in vec3 v_Right; in vec3 v_Toward;
uniform sampler2D _MainTex; uniform sampler2D _NormalTex;
void main() {
    vec4 albedo = texture(_MainTex, v_UV);
    if (albedo.a < 0.4) discard;
    vec3 f = texture(_NormalTex, v_UV).xyz * 2.0 - 1.0;
    vec3 n = normalize(v_Right * f.x + vec3(0.0, f.y, 0.0) + v_Toward * f.z);
    vec3 lit = worldLight(v_World, n);
    albedo.rgb *= mix(1.0, 0.6, clamp(weat, 0.0, 1.0));
    out_Color = vec4(applyFog(albedo.rgb * lit, v_World), 1.0);
}
#endif
)";

// A plain copy, alpha included. It uses the same matrix-free vertex stage as kEditorPostProcess
// and applies no texture scale or offset, so the source is copied whole.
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

// Needs no material property or texture: only the matrices and the position are read, so it draws
// whatever a material does or does not set.
const char* kError = R"(
#ifdef VERTEX
void main() { gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
void main() { out_Color = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// The vertex stage of every sky: the direction of each vertex, drawn at the far plane.
#define SKY_AT_FAR_PLANE_VERTEX \
    "#ifdef VERTEX\n" \
    "out vec3 v_Dir;\n" \
    "void main() {\n" \
    "    v_Dir = in_Position;\n" \
    "    vec4 p = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));\n" \
    "    gl_Position = p.xyww;\n" \
    "}\n" \
    "#endif\n"

// The sky drawn at the far plane: blends the previous cube into the current one by _TexTime.
const char* kSkyCubemap = SKY_AT_FAR_PLANE_VERTEX R"(
#ifdef FRAGMENT
in vec3 v_Dir; uniform samplerCube _Tex; uniform samplerCube _PrevTex; uniform float _TexTime; uniform vec4 _Tint;
void main() {
    vec3 d = normalize(v_Dir);
    vec4 c = mix(texture(_PrevTex, d), texture(_Tex, d), clamp(_TexTime, 0.0, 1.0));
    out_Color = vec4(c.rgb * _Tint.rgb, 1.0);
}
#endif
)";

// Both halves start from the horizon colour at y = 0, so there is no seam between them. The square
// root makes the colour change quickest near the horizon: at y = 0.25 the sky is already halfway
// to _SkyColor. The lower half passes -y because pow is undefined for a negative base.
const char* kSkyGradient = SKY_AT_FAR_PLANE_VERTEX R"(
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
// SPLAT0 .. SPLAT7 add each layer that may weigh something under this draw, CONTROL0_ON and
// CONTROL1_ON read the control maps those weights come from (see the device's variants): the
// layers and maps that weigh nothing there are left unread, for the same picture. With ONLY_LAYER
// one layer weighs all there is.
void main() {
#ifdef ONLY_LAYER
    vec3 albedo = layer(ONLY_LAYER, ONLY_LAYER_ST);
#else
    float total = 0.0;
#ifdef CONTROL0_ON
    vec4 c0 = texture(_Control0, v_UV);
    total += c0.r + c0.g + c0.b + c0.a;
#endif
#ifdef CONTROL1_ON
    vec4 c1 = texture(_Control1, v_UV);
    total += c1.r + c1.g + c1.b + c1.a;
#endif
    vec3 albedo = vec3(0.0) SPLAT0 SPLAT1 SPLAT2 SPLAT3 SPLAT4 SPLAT5 SPLAT6 SPLAT7;
    if (total > 1e-4) albedo /= total; else albedo = layer(_Splat0, _Splat0_ST);
#endif
    vec3 n = normalize(v_Normal);
    float pool = puddleMask(v_World, n);
    float wet = max(clamp(weat, 0.0, 1.0), pool);
    albedo *= _Color.rgb * mix(1.0, 0.6, wet);
    vec3 c = wetReflection(albedo * worldLight(v_World, n), n, normalize(engine_CameraPos - v_World), wet * 0.6, pool);
    out_Color = vec4(applyFog(c, v_World), 1.0);
}
#endif
)";

// The sky at the far plane: day, dusk and night colours from the sun's height, the sun and moon
// discs, stars at night, and the cloud cubes blended from the previous to the shown one by _TexTime.
const char* kSky = SKY_AT_FAR_PLANE_VERTEX R"(
#ifdef FRAGMENT
in vec3 v_Dir;
uniform samplerCube _Tex; uniform samplerCube _PrevTex; uniform float _TexTime;
uniform vec4 _SunPos; uniform vec4 _SunColor; uniform vec4 _MoonDir; uniform float _Exposure;
float starHash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec3 d = normalize(v_Dir);
    vec3 s = normalize(_SunPos.xyz + vec3(0.0, 1e-4, 0.0));
    float h = s.y;
    float day = smoothstep(-0.15, 0.25, h);
    float night = 1.0 - smoothstep(-0.25, 0.02, h);
    float twilight = exp(-abs(h + 0.03) * 7.0) * (1.0 - night * 0.7);
    float y = max(d.y, 0.0);
    vec3 zenith = mix(vec3(0.006, 0.010, 0.032), vec3(0.17, 0.36, 0.76), day);
    vec3 horizon = mix(vec3(0.030, 0.045, 0.085), vec3(0.60, 0.73, 0.88), day);
    vec3 c = mix(horizon, zenith, pow(y, 0.42));
    vec2 dh = d.xz + vec2(1e-5); vec2 sh = s.xz + vec2(1e-5);
    float toward = 0.5 + 0.5 * dot(normalize(dh), normalize(sh));
    c += vec3(1.0, 0.40, 0.13) * twilight * (0.2 + 0.8 * toward * toward) * exp(-y * 3.0);
    c += vec3(0.35, 0.18, 0.35) * twilight * 0.35 * (1.0 - toward) * exp(-y * 1.5);
    float cs = max(dot(d, s), 0.0);
    float up = smoothstep(-0.06, 0.02, h);
    c += _SunColor.rgb * (smoothstep(0.9993, 0.9996, cs) * 12.0 + pow(cs, 10.0) * 0.35 + pow(cs, 200.0) * 0.8) * up;
    if (y > 0.0) {
        vec3 q = floor(d * 320.0);
        float st = starHash(q);
        float twinkle = 0.6 + 0.4 * sin(engine_Time.y * 2.0 + st * 90.0);
        c += vec3(0.9, 0.92, 1.0) * smoothstep(0.9965, 1.0, st) * night * twinkle * smoothstep(0.0, 0.25, y);
    }
    vec3 m = normalize(_MoonDir.xyz + vec3(0.0, 1e-4, 0.0));
    float cm = dot(d, m);
    float disc = smoothstep(0.99935, 0.99955, cm);
    c = mix(c, vec3(0.86, 0.88, 0.93) * mix(1.0, 0.35, day), disc * smoothstep(-0.02, 0.03, m.y));
    c += vec3(0.10, 0.13, 0.20) * pow(max(cm, 0.0), 60.0) * night;
    if (d.y < 0.0) c = mix(horizon * 0.85, horizon * 0.3, clamp(-d.y * 4.0, 0.0, 1.0));
    vec4 cl = mix(texture(_PrevTex, d), texture(_Tex, d), clamp(_TexTime, 0.0, 1.0));
    c = mix(c, cl.rgb, clamp(cl.a, 0.0, 1.0) * smoothstep(-0.03, 0.06, d.y));
    out_Color = vec4(c * (1.0 + _Exposure), 1.0);
}
#endif
)";

// Clouds on a dome around the sky camera, drawn into the sky's cube maps tile by tile: a layer of
// value-noise clouds seen through a plane above the camera, lit by the sun and moon (_LightPos,
// _LightColor) and the ambient light; alpha is the cover.
const char* kClouds = R"(
#ifdef VERTEX
out vec3 v_Dir;
void main() {
    v_Dir = in_Position;
    gl_Position = engine_MatrixVP * (OBJECT_TO_WORLD * vec4(in_Position, 1.0));
}
#endif
#ifdef FRAGMENT
in vec3 v_Dir;
uniform float _CloudScale; uniform float _CloudDistance; uniform float _MaxDetail; uniform float _CloudSubtract;
uniform float _CloudScattering; uniform float _CloudHeightScatter; uniform float _CloudAlpha; uniform float _CloudHardness;
uniform float _CloudBrightness; uniform float _SunGlare; uniform float _CloudTime;
uniform vec4 _LightPos; uniform vec4 _LightColor;
float hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float vnoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash2(i), hash2(i + vec2(1, 0)), u.x), mix(hash2(i + vec2(0, 1)), hash2(i + vec2(1, 1)), u.x), u.y);
}
float fbm(vec2 p, int octaves) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 7; ++i) {
        if (i >= octaves) break;
        v += a * vnoise(p);
        p = p * 2.03 + vec2(17.1, 9.2);
        a *= 0.5;
    }
    return v;
}
void main() {
    vec3 d = normalize(v_Dir);
    if (d.y < -0.04) { out_Color = vec4(0.0); return; }
    int octaves = 2 + int(clamp(_MaxDetail, 0.0, 1.0) * 5.0);
    vec2 wind = vec2(1.0, 0.35) * _CloudTime * 0.004;
    vec2 uv = d.xz / (d.y + 0.1) * _CloudScale * 1.6 + wind;
    float n = fbm(uv, octaves);
    vec3 L = normalize(_LightPos.xyz + vec3(0.0, 1e-4, 0.0));
    float n2 = fbm(uv + L.xz * max(_CloudDistance, 0.005) * 4.0, octaves);
    float soft = max(1.0 - clamp(_CloudHardness, 0.0, 1.0), 0.03) * 0.6;
    float cover = smoothstep(_CloudSubtract, _CloudSubtract + soft, n);
    float thick = clamp((n - _CloudSubtract) * 2.5, 0.0, 1.0);
    float shade = exp(-max(n2 - n, 0.0) * _CloudScattering * 6.0) * 0.6 + 0.4;
    shade *= mix(1.0, 0.45, thick * clamp(1.6 - _CloudSubtract * 1.5, 0.0, 1.0));
    float glare = pow(max(dot(d, L), 0.0), 6.0) * _SunGlare;
    vec3 light = _LightColor.rgb * (_CloudBrightness * 0.5 * shade + glare);
    vec3 c = light + engine_Ambient.rgb * (0.45 + 0.1 * _CloudHeightScatter * (1.0 - thick));
    float a = clamp(cover * _CloudAlpha * 1.25, 0.0, 1.0) * smoothstep(-0.04, 0.05, d.y);
    out_Color = vec4(c, a);
}
#endif
)";

// Gathers one shader's parts into a description. Without a cpu argument the shader has no CPU
// fragment, and without keywords it names no variants. The property list comes in by value and is
// moved on, so a caller can pass the same named list to several shaders and each gets its own
// copy.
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

// The common state for see-through surfaces. Depth is still tested but not written, so one pane
// does not hide another that is drawn after it and lies behind. Both faces are drawn, as sprites,
// lines and glass may be seen from either side. Callers change the returned copy where they need
// something else.
RenderState transparentState(BlendMode blend = BlendMode::Alpha) {
    RenderState s;
    s.blend = blend;
    s.zWrite = false;
    s.cull = CullMode::Off;
    s.queue = 3000;
    return s;
}

}  // namespace

// Registers every shader defined above. Property names have to match the uniform names in the GLSL
// and the names the CPU fragments ask for, letter for letter, because they are looked up as
// strings. The named states and lists are shared: a change to one of them reaches each shader
// registered with it further down.
void registerBuiltinShaders() {
    const Color white = Color::white();
    // Inputs common to the three lit shaders: "Standard", the tree billboard and the terrain. The
    // GLSL reads weat under this exact spelling, so renaming it means changing both sides. At its
    // default of 0 the albedo keeps its full brightness, and at 1 it is darkened to 0.6 of that.
    std::vector<ShaderProperty> lightInputs = {texture("_LightTex", "black"), texture("_LightTex2", "black"),
                                               number("_LightFactor2", 0.0f), color("_LightColor2", white),
                                               number("weat", 0.0f), number("puddle", 0.0f)};
    // Works on its own copy of the shader's list and puts the common inputs after the shader's
    // own, so lightInputs stays unchanged for the next call.
    auto withLight = [&](std::vector<ShaderProperty> p) {
        p.insert(p.end(), lightInputs.begin(), lightInputs.end());
        return p;
    };

    // Has no CPU fragment, since its lighting is written only in GLSL. Under SPECULAR_ON, wetness
    // also sharpens the highlight: the default glossiness of 0.3 gives an exponent of 44 when dry,
    // while a fully wet surface has a gloss of 0.7 and an exponent of 92. The emission defaults to
    // clear and adds nothing.
    Shader::registerShader(make("Standard", kStandard,
                                withLight({color("_Color", white), texture("_MainTex"), color("_SpecColor", {0.2f, 0.2f, 0.2f, 1}),
                                           number("_Glossiness", 0.3f), color("_EmissionColor", Color::clear()),
                                           number("_ReflectIntensity", 0.0f), number("_Reflect", 0.0f), number("_Cull", 2.0f),
                                           number("_Mode", 0.0f)}),
                                {}, nullptr, {"LIGHT2_ON"}));

    // The CPU fragment ignores its input because every fragment has the same colour, just as in
    // kUnlitColor.
    Shader::registerShader(make("Unlit/Color", kUnlitColor, {color("_Color", white)}, {},
                                [](const CpuFragmentInput&, const PropertyResolver& p) { return p.getColor("_Color"); }));
    // The world editor's handles: one flat colour drawn over everything in the scene, so a handle
    // inside or behind what it acts on stays in sight.
    RenderState handles;
    // Turning off only the depth test would still let a handle overwrite the scene's depth, so
    // writing is off as well. The queue is above the 3000 used by transparent surfaces.
    handles.zWrite = false;
    handles.zTest = ZTest::Always;
    handles.queue = 4000;
    Shader::registerShader(make("Hidden/EditorHandle", kUnlitColor, {color("_Color", white)}, handles,
                                [](const CpuFragmentInput&, const PropertyResolver& p) { return p.getColor("_Color"); }));

    Shader::registerShader(make("Unlit/Texture", kUnlitTexture, {texture("_MainTex"), color("_Color", white)}, {},
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    // The scale and offset are applied here per fragment, while
                                    // the GLSL applies them per vertex. The mapping is linear, so
                                    // both reach the same texel.
                                    return mul(sampleST(p, "_MainTex", in.uv0), p.getColor("_Color"));
                                }));

    // One CPU fragment for the five kTintedTexture shaders registered below with tinted. The four
    // factors multiply in every channel, so any of them can fade the result: a vertex alpha of 0.5
    // with a _Color alpha of 0.5 leaves a quarter of the texture's alpha.
    auto tinted = [](const CpuFragmentInput& in, const PropertyResolver& p) {
        return sampleST(p, "_MainTex", in.uv0) * in.color * p.getColor("_Color") * p.getColor("_TintColor");
    };
    // Both tints default to white, so a material that sets only one of them is not changed by the
    // other.
    std::vector<ShaderProperty> tintProps = {texture("_MainTex"), color("_Color", white), color("_TintColor", white),
                                             number("_Cull", 0.0f)};
    // Also used for the text and glass shaders, and it must stay as it is between them: the
    // projector state further down starts from a fresh copy instead of changing this one.
    RenderState alpha = transparentState();
    // These names share source, properties and CPU fragment, so they draw alike; several names
    // exist because a shader is registered and asked for by name.
    Shader::registerShader(make("Unlit/Transparent", kTintedTexture, tintProps, alpha, tinted));
    Shader::registerShader(make("Sprites/Default", kTintedTexture, tintProps, alpha, tinted));
    Shader::registerShader(make("Mobile/Particles/Alpha Blended", kTintedTexture, tintProps, alpha, tinted));
    // Differs from its neighbours only in the blend: colours are added to what is already drawn,
    // so black adds nothing and the order among overlapping particles does not matter.
    Shader::registerShader(make("Mobile/Particles/Additive", kTintedTexture, tintProps, transparentState(BlendMode::Additive), tinted));
    Shader::registerShader(make("Legacy Shaders/Particles/Alpha Blended", kTintedTexture, tintProps, alpha, tinted));

    // Takes only the alpha from the texture. The letters' colour comes from the vertices and the
    // material, so whatever the font picture holds in red, green and blue does not show.
    ShaderDesc text = make("GUI/Text Shader", kTintedTexture, tintProps, alpha,
                           [](const CpuFragmentInput& in, const PropertyResolver& p) {
                               Color t = sampleST(p, "_MainTex", in.uv0);
                               return Color(1, 1, 1, t.a) * in.color * p.getColor("_Color");
                           });
    // The GLSL picks the alpha-only path when it is compiled, so this shader needs its own source
    // text with the define ahead of the first section. It is not listed as a keyword because it is
    // on for every use of this shader.
    text.source = std::string("#define ALPHA_ONLY\n") + kTintedTexture;
    Shader::registerShader(std::move(text));

    // Keeps alpha blending and no depth writes from the transparent state, then moves the queue to
    // 2500, below the other transparent surfaces' 3000.
    RenderState proj = transparentState();
    proj.queue = 2500;
    // A projector draws again over surfaces that are already in the depth buffer. The negative
    // offset moves the new fragments slightly towards the viewer, so they win the depth test
    // against that same surface instead of flickering with it.
    proj.offsetFactor = -1.0f;
    proj.offsetUnits = -1.0f;
    // Back faces are left out, so the picture does not also get drawn on the sides turned away
    // from the viewer.
    proj.cull = CullMode::Back;
    Shader::registerShader(make("Projector/Transparent", kProjector,
                                {texture("_ShadowTex"), color("_Color", white)}, proj,
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    // worldPos already includes the object's transform, which
                                    // matches the GLSL, where _Projector is applied after
                                    // OBJECT_TO_WORLD.
                                    Vector4 h = p.getMatrix("_Projector") * Vector4(in.worldPos, 1.0f);
                                    // An alpha of -1 stands where the GLSL discards the fragment.
                                    // It differs from an alpha of 0, which is a valid transparent
                                    // colour. The test comes before the divide, so w is positive
                                    // in the next line.
                                    if (h.w <= 0.0f) return Color(0, 0, 0, -1);
                                    Vector3 q(h.x / h.w, h.y / h.w, h.z / h.w);
                                    // Exactly 0 and exactly 1 still belong to the picture, as in
                                    // the GLSL; only values beyond them are dropped.
                                    if (q.x < 0 || q.x > 1 || q.y < 0 || q.y > 1 || q.z < 0 || q.z > 1) return Color(0, 0, 0, -1);
                                    auto t = p.getTexture("_ShadowTex");
                                    return CpuRasterizer::sample(t.get(), q.x, q.y) * p.getColor("_Color");
                                }));

    // The CPU fragment gives the glass without drops: where the normal map has no sideways tilt,
    // the GLSL's drop term is 0 and its result is also plain _Color. On the GPU a tilt of 0.4
    // already counts as a full drop and adds 0.55 to the alpha, so glass at 0.2 becomes 0.75. Of
    // the two keywords only PROJECT is tested in the source; UV takes the other branch.
    Shader::registerShader(make("Custom/WindowGlass", kWindowGlass,
                                {texture("_BumpMap", "bump"), color("_Color", white), number("_Cull", 0.0f)}, alpha,
                                [](const CpuFragmentInput&, const PropertyResolver& p) { return p.getColor("_Color"); },
                                {"PROJECT", "UV"}));

    // The default picture is black, so a mirror shows no reflection until one has been rendered
    // for it.
    Shader::registerShader(make("Custom/PlanarReflection", kPlanarReflection,
                                {texture("_MainTex", "black"), color("_Color", white),
                                 vector("_Forward", {0, 0, 1, 0}), vector("_Up", {0, 1, 0, 0}), vector("_Right", {1, 0, 0, 0})},
                                {}, [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    // The object-space position is used on purpose, as in the
                                    // vertex stage of kPlanarReflection; worldPos would apply the
                                    // object's transform twice.
                                    Vector4 h = p.getMatrix("_ProjMatrix") * Vector4(in.objectPos, 1.0f);
                                    float w = std::max(std::fabs(h.w), 1e-6f);
                                    auto t = p.getTexture("_MainTex");
                                    // With h.x = 2, h.y = -2 and w = 4, the divided values are 0.5
                                    // and -0.5, and the picture is read at (0.75, 0.25).
                                    return CpuRasterizer::sample(t.get(), h.x / w * 0.5f + 0.5f, h.y / w * 0.5f + 0.5f) *
                                           p.getColor("_Color");
                                }));

    // Taking the maximum gives the same result in any drawing order, so depth is neither tested
    // nor written and both faces count. It works per channel: where skirts overlap, the stored
    // height and the stored weight can come from different ones.
    RenderState elevation;
    elevation.blend = BlendMode::Max;
    elevation.zWrite = false;
    elevation.zTest = ZTest::Always;
    elevation.cull = CullMode::Off;
    // The default range of 1 in _Offset.y turns each height of 1 or more into full red, so the
    // real terrain range has to be set before the heights mean anything. Hardness 0 starts the
    // smooth fade right at the outline; 0.5 with a width of 50 would start it 25 units out.
    Shader::registerShader(make("Custom/EditorBuildTerrain", kEditorBuildTerrain,
                                {vector("_Offset", {0, 1, 0, 0}), number("_Width", 50.0f), number("_Hardness", 0.0f)},
                                elevation, editorBuildTerrainCpu));

    // For quads that fill the target: nothing in the depth buffer may hide them, they leave no
    // depth behind, and it does not matter which way their corners wind. The blit below uses it
    // too.
    RenderState screen;
    screen.zWrite = false;
    screen.zTest = ZTest::Always;
    screen.cull = CullMode::Off;
    Shader::registerShader(make("Custom/EditorPostProcess", kEditorPostProcess,
                                {texture("_MainTex"), texture("_SelectMask", "black"), color("_TintColor", {1, 0.6f, 0, 0.5f})},
                                screen, [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    Color src = sampleST(p, "_MainTex", in.uv0);
                                    // The mask is read at the mesh's own coordinates, without the
                                    // scale and offset of _MainTex.
                                    float m = CpuRasterizer::sample(p.getTexture("_SelectMask").get(), in.uv0.x, in.uv0.y).a;
                                    Color tint = p.getColor("_TintColor");
                                    // With the default tint and a mask value of 1, a white pixel
                                    // becomes (1, 0.8, 0.5). The blended alpha means nothing here
                                    // and is replaced by 1 in the next line.
                                    Color c = Color::lerpUnclamped(src, tint, m * tint.a);
                                    return c.withAlpha(1.0f);
                                }));
    // Both faces are drawn into the shadow map, so thin or open meshes cast a shadow whichever
    // side the sun is on.
    RenderState casterState;
    casterState.cull = CullMode::Off;
    Shader::registerShader(make("Hidden/ShadowCaster", kShadowCaster, {}, casterState));
    // One shader bakes both pictures of a far tree: it is drawn once with _BakeNormals at 0 for
    // the colour and once at 1 for the directions, with _BakeRight and _BakeToward describing the
    // side being viewed.
    Shader::registerShader(make("Hidden/TreeImpostorBake", kTreeImpostorBake,
                                {texture("_MainTex"), color("_Color", white), number("_BakeNormals", 0.0f),
                                 vector("_BakeRight", {1, 0, 0, 0}), vector("_BakeToward", {0, 0, 1, 0})},
                                {}, [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    if (p.getFloat("_BakeNormals") > 0.5f) {
                                        Vector4 r = p.getVector("_BakeRight"), t = p.getVector("_BakeToward");
                                        Vector3 n = in.worldNormal;
                                        // Turns the world normal into the picture's frame. World y
                                        // is taken as the picture's up without a vector of its
                                        // own, so the baking view has to be level.
                                        Vector3 f(n.x * r.x + n.y * r.y + n.z * r.z, n.y, n.x * t.x + n.y * t.y + n.z * t.z);
                                        // Packs -1..1 into 0..1, so a normal pointing straight at
                                        // the viewer is stored as (0.5, 0.5, 1). kTreeBillboard
                                        // undoes this with * 2.0 - 1.0, so the two must change
                                        // together.
                                        return Color(f.x * 0.5f + 0.5f, f.y * 0.5f + 0.5f, f.z * 0.5f + 0.5f, 1.0f);
                                    }
                                    // Alpha is 1 wherever a part of the tree was drawn. The
                                    // billboard cuts its outline from that, dropping texels with
                                    // an alpha under 0.4, so the target's background has to be
                                    // cleared to less.
                                    return mul(sampleST(p, "_MainTex", in.uv0), p.getColor("_Color")).withAlpha(1.0f);
                                }));
    // The vertex stage rebuilds the quad to face the camera, so culling is off and the winding of
    // its corners does not matter.
    RenderState billboard;
    billboard.cull = CullMode::Off;
    Shader::registerShader(make("Hidden/TreeBillboard", kTreeBillboard,
                                withLight({texture("_MainTex"), texture("_NormalTex", "bump")}), billboard, nullptr,
                                {"LIGHT2_ON"}));
    // Uses the plain coordinates, as kBlit does, so a scale or offset set for _MainTex does not
    // change a copy.
    Shader::registerShader(make("Hidden/Blit", kBlit, {texture("_MainTex")}, screen,
                                [](const CpuFragmentInput& in, const PropertyResolver& p) {
                                    return CpuRasterizer::sample(p.getTexture("_MainTex").get(), in.uv0.x, in.uv0.y);
                                }));
    Shader::registerShader(make("Hidden/InternalError", kError, {}, {},
                                [](const CpuFragmentInput&, const PropertyResolver&) { return Color::magenta(); }));

    // Shared by the three skies. Their vertex stage writes w as the depth, which puts each
    // fragment at the far plane, so anything already drawn nearer hides it. No depth is written,
    // so the sky never hides what follows, and both faces are drawn because the camera sits inside
    // the mesh.
    RenderState sky;
    sky.zWrite = false;
    sky.cull = CullMode::Off;
    sky.queue = 1000;
    // _TexTime defaults to 1, which shows only _Tex, so a sky that never changes can leave
    // _PrevTex unset. At 0.25 three quarters of the colour still come from the previous cube.
    Shader::registerShader(make("Skybox/Cubemap", kSkyCubemap,
                                {prop("_Tex", ShaderPropertyType::Texture, {}, "black"),
                                 prop("_PrevTex", ShaderPropertyType::Texture, {}, "black"), number("_TexTime", 1.0f),
                                 color("_Tint", white)},
                                sky));
    // The sun's height h, the y of its unit direction, drives the colours: at 0.25 and above it is
    // full day, at -0.25 and below full night. At h = 0 the day share is about 0.32 and the night
    // share about 0.02, and twilight fills the gap. The defaults give a day with the sun overhead
    // and the moon hidden below the horizon, and an exposure of 0 multiplies the colour by 1.
    Shader::registerShader(make("Custom/Sky", kSky,
                                {prop("_Tex", ShaderPropertyType::Texture, {}, "black"),
                                 prop("_PrevTex", ShaderPropertyType::Texture, {}, "black"), number("_TexTime", 1.0f),
                                 vector("_SunPos", {0, 1, 0, 1}), color("_SunColor", white), vector("_MoonDir", {0, -1, 0, 1}),
                                 number("_Exposure", 0.0f)},
                                sky));
    // The dome is drawn around the camera into a cube map face with nothing to hide it, so depth
    // plays no part. kSky later mixes these colours over its own by the alpha written here.
    RenderState clouds;
    clouds.zWrite = false;
    clouds.zTest = ZTest::Always;
    clouds.cull = CullMode::Off;
    // _CloudSubtract sets how much of the noise is cut away and _CloudHardness how sharp the edge
    // is. With the defaults the edge is 0.06 wide: noise below 0.6 is clear sky and above 0.66
    // full cover. _CloudAlpha of 0.6 is scaled by 1.25, so the thickest cloud reaches an alpha of
    // 0.75. _MaxDetail of 0.33 gives three octaves of noise, and 1 gives seven, the most the loop
    // allows.
    Shader::registerShader(make("Custom/Clouds", kClouds,
                                {number("_CloudScale", 0.3f), number("_CloudDistance", 0.03f), number("_MaxDetail", 0.33f),
                                 number("_CloudSubtract", 0.6f), number("_CloudScattering", 1.5f),
                                 number("_CloudHeightScatter", 1.75f), number("_CloudAlpha", 0.6f),
                                 number("_CloudHardness", 0.9f), number("_CloudBrightness", 1.4f), number("_SunGlare", 0.6f),
                                 number("_CloudTime", 0.0f), vector("_LightPos", {0, 1, 0, 1}), color("_LightColor", white)},
                                clouds));
    // Needs no textures, only three colours. Their alpha is not used, as the sky is written with
    // an alpha of 1.
    Shader::registerShader(make("Skybox/Gradient", kSkyGradient,
                                {color("_SkyColor", {0.35f, 0.55f, 0.85f, 1}), color("_HorizonColor", {0.75f, 0.8f, 0.85f, 1}),
                                 color("_GroundColor", {0.35f, 0.33f, 0.3f, 1})},
                                sky));

    // The layer weights need not add up to 1, because the shader divides by their total: weights
    // of 0.5 and 0.25 end up as two thirds and one third. Where the total is nearly zero it shows
    // the first layer instead, so unpainted ground is not black.
    std::vector<ShaderProperty> terrainProps = {texture("_Control0", "black"), texture("_Control1", "black"),
                                                number("_LayerCount", 1.0f), color("_Color", white)};
    // Eight layers match the samplers _Splat0 to _Splat7 in kTerrain and the four channels of each
    // of its two control maps. More layers would need new samplers and another control map, not
    // just a higher limit here.
    for (int i = 0; i < 8; ++i) terrainProps.push_back(prop(("_Splat" + std::to_string(i)).c_str(), ShaderPropertyType::Texture, {}, "gray"));
    // Lit only in GLSL like "Standard", so it too is registered without a CPU fragment.
    Shader::registerShader(make("Nature/Terrain/Standard", kTerrain, withLight(terrainProps), {}, nullptr, {"LIGHT2_ON"}));
}

}  // namespace engine
