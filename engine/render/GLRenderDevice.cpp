/*
 * Implements the render device on OpenGL 3.3 core: it compiles shader variants, mirrors engine
 * meshes, textures and render targets as GL objects, and issues the draws. The caches in Impl are
 * filled lazily, at the first draw or bind that needs an object, and refreshed when its version
 * number changes. Callers set the target, viewport and camera state first; draw then picks a
 * program variant, uploads uniforms, applies the render state and draws. GL objects of released
 * engine objects are deleted in beginFrame. The GL context has to be current for construction,
 * destruction and the calls that touch GL.
 */
#include "engine/render/GLRenderDevice.h"

#include <epoxy/gl.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/ImGuiOverlay.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// The prelude's optional parts (wet ground, the sun's shadow map, the light-pool texture) are
// compiled in only while they can show: WET_ON, SHADOWS_ON, LIGHT_TEX_ON (and a shader's own
// SPECULAR_ON) are chosen per draw from
// the properties in force, and LIGHT_COUNT is the number of lights that reach the draw (see
// `Impl::variant`). A software rasteriser runs both sides of every
// branch, so a part switched off by a uniform alone would still cost every pixel its full price.
const char* kPrelude = R"(
uniform mat4 engine_ObjectToWorld; uniform mat4 engine_WorldToObject;
uniform mat4 engine_MatrixV; uniform mat4 engine_MatrixP; uniform mat4 engine_MatrixVP;
uniform vec3 engine_CameraPos; uniform vec4 engine_Time;
uniform vec4 engine_FogParams; uniform vec4 engine_FogColor; uniform vec4 engine_Ambient;
uniform vec4 engine_SunDir; uniform vec4 engine_SunColor;
uniform int engine_LightCount; uniform vec4 engine_LightPos[4]; uniform vec4 engine_LightColor[4];
uniform vec4 engine_LightSpot[4]; uniform vec4 engine_LightRange;
uniform sampler2D _LightTex; uniform mat4 _LightProjMatrix;
uniform sampler2D _LightTex2; uniform mat4 _LightProjMatrix2; uniform float _LightFactor2; uniform vec4 _LightColor2;
uniform float weat; uniform float puddle;
uniform sampler2D _ShadowMapTex; uniform mat4 _ShadowMatrix; uniform vec4 _ShadowParams;
#ifdef VERTEX
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec3 in_Normal;
layout(location = 2) in vec4 in_Tangent;
layout(location = 3) in vec4 in_Color;
layout(location = 4) in vec4 in_UV0;
layout(location = 5) in vec4 in_UV1;
layout(location = 6) in vec4 in_UV2;
layout(location = 7) in vec4 in_UV3;
#ifdef INSTANCING_ON
layout(location = 8) in mat4 in_Instance;
#define OBJECT_TO_WORLD in_Instance
// The inverse transpose, as the single draw's: stretched instances keep their normals square to the surface.
vec3 objectToWorldNormal(vec3 n) { return normalize(transpose(inverse(mat3(in_Instance))) * n); }
#else
#define OBJECT_TO_WORLD engine_ObjectToWorld
vec3 objectToWorldNormal(vec3 n) { return normalize(transpose(mat3(engine_WorldToObject)) * n); }
#endif
#endif
#ifndef LIGHT_COUNT
#define LIGHT_COUNT 4
#endif
#ifdef FRAGMENT
out vec4 out_Color;
vec3 applyFog(vec3 c, vec3 worldPos) {
    if (engine_FogParams.z < 0.5) return c;
    float d = length(worldPos - engine_CameraPos);
    float f = clamp((engine_FogParams.y - d) / max(engine_FogParams.y - engine_FogParams.x, 1e-4), 0.0, 1.0);
    return mix(engine_FogColor.rgb, c, f);
}
// Puddles where the ground is flat, filling with "puddle" (0..1) in the hollows of a noise field:
// value noise over a lattice of random values. The values come from an integer hash of the lattice
// point (a few multiplies and shifts, which a software rasteriser does for a whole row of pixels at
// once) rather than from a sine, which costs it many times that.
float latticeValue(vec2 i) {
    uvec2 q = uvec2(ivec2(i)) * uvec2(0x8da6b343u, 0xd8163841u);
    uint h = q.x ^ q.y;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return float(h >> 8) * (1.0 / 16777216.0);
}
float puddleNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = latticeValue(i), b = latticeValue(i + vec2(1, 0));
    float c = latticeValue(i + vec2(0, 1)), d = latticeValue(i + vec2(1, 1));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
float puddleMask(vec3 p, vec3 n) {
#ifndef WET_ON
    return 0.0;
#endif
    float level = clamp(puddle, 0.0, 1.0);
    if (level <= 0.001 || n.y < 0.9) return 0.0;
    float f = puddleNoise(p.xz * 0.23) * 0.65 + puddleNoise(p.xz * 0.9) * 0.35;
    return smoothstep(0.97 - level * 0.3, 0.99 - level * 0.3, f) * smoothstep(0.9, 0.98, n.y);
}
// Wet surfaces mirror a little of the fog (horizon) colour; puddles mirror more of it.
vec3 wetReflection(vec3 c, vec3 n, vec3 viewDir, float wet, float pool) {
#ifndef WET_ON
    return c;
#endif
    float fres = pow(1.0 - clamp(dot(n, viewDir), 0.0, 1.0), 4.0);
    float k = clamp(wet * 0.2 * fres + pool * (0.2 + 0.45 * fres), 0.0, 0.7);
    return mix(c, engine_FogColor.rgb * 0.8, k);
}
// How much of the sun reaches p: 1 in the open, down to 1 - strength in the sun's shadow map (four
// taps for soft shadows, one for hard ones, fading out towards the map's edges).
float sunShadow(vec3 p, vec3 n) {
#ifndef SHADOWS_ON
    return 1.0;
#endif
    if (_ShadowParams.y < 0.5) return 1.0;
    vec4 s = _ShadowMatrix * vec4(p + n * 0.08, 1.0);
    vec3 q = s.xyz / s.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.y <= 0.0 || q.x >= 1.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    float t = _ShadowParams.z;
    float bias = 0.0008 + 0.002 * (1.0 - clamp(dot(n, engine_SunDir.xyz), 0.0, 1.0));
#ifdef SOFT_SHADOWS_ON
    float lit = 0.0;
    lit += q.z - bias <= texture(_ShadowMapTex, q.xy + vec2(-0.5, -0.5) * t).r ? 1.0 : 0.0;
    lit += q.z - bias <= texture(_ShadowMapTex, q.xy + vec2(0.5, -0.5) * t).r ? 1.0 : 0.0;
    lit += q.z - bias <= texture(_ShadowMapTex, q.xy + vec2(-0.5, 0.5) * t).r ? 1.0 : 0.0;
    lit += q.z - bias <= texture(_ShadowMapTex, q.xy + vec2(0.5, 0.5) * t).r ? 1.0 : 0.0;
#else
    // Hard shadows: one tap.
    float lit = q.z - bias <= texture(_ShadowMapTex, q.xy).r ? 4.0 : 0.0;
#endif
    vec2 edge = min(q.xy, 1.0 - q.xy);
    float fade = clamp(min(edge.x, edge.y) * 10.0, 0.0, 1.0);
    return 1.0 - (1.0 - lit * 0.25) * _ShadowParams.x * fade;
}
vec3 worldLight(vec3 p, vec3 n) {
    // Sky light from above, less from the sides, ground bounce from below: boxes show their faces
    // even out of the sun.
    float hemi = 0.8 + 0.2 * n.y;
    vec3 l = engine_Ambient.rgb * hemi + engine_SunColor.rgb * max(dot(n, engine_SunDir.xyz), 0.0) * sunShadow(p, n);
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        if (i >= engine_LightCount) break;
        vec3 d = engine_LightPos[i].xyz - p;
        float dist = length(d);
        vec3 L = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / max(engine_LightRange[i], 1e-4), 0.0, 1.0);
        att *= att;
        if (engine_LightPos[i].w > 1.5) {
            float c = dot(-L, engine_LightSpot[i].xyz);
            att *= smoothstep(engine_LightSpot[i].w, mix(engine_LightSpot[i].w, 1.0, 0.2), c);
        }
        l += engine_LightColor[i].rgb * max(dot(n, L), 0.0) * att;
    }
#ifdef LIGHT_TEX_ON
    vec4 lp = _LightProjMatrix * vec4(p, 1.0);
    if (lp.w > 0.0) {
        vec2 uv = lp.xy / lp.w * 0.5 + 0.5;
        if (uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0) l += texture(_LightTex, uv).rgb;
    }
#endif
#ifdef LIGHT2_ON
    vec4 lp2 = _LightProjMatrix2 * vec4(p, 1.0);
    if (lp2.w > 0.0) {
        vec2 uv2 = lp2.xy / lp2.w * 0.5 + 0.5;
        if (uv2.x >= 0.0 && uv2.y >= 0.0 && uv2.x <= 1.0 && uv2.y <= 1.0)
            l += texture(_LightTex2, uv2).rgb * _LightFactor2 * _LightColor2.rgb;
    }
#endif
    return l;
}
#endif
)";

// The overlay has its own small program outside the variant cache. It writes explicit attribute
// locations 0 to 2, which drawOverlay relies on when it sets up the vertex layout.
const char* kImGuiVS = R"(#version 330 core
layout(location = 0) in vec2 Position; layout(location = 1) in vec2 UV; layout(location = 2) in vec4 Color;
uniform mat4 ProjMtx; out vec2 Frag_UV; out vec4 Frag_Color;
void main() { Frag_UV = UV; Frag_Color = Color; gl_Position = ProjMtx * vec4(Position.xy, 0, 1); }
)";
const char* kImGuiFS = R"(#version 330 core
in vec2 Frag_UV; in vec4 Frag_Color; uniform sampler2D Texture; out vec4 Out_Color;
void main() { Out_Color = Frag_Color * texture(Texture, Frag_UV.st); }
)";

// Indexes both kBuiltinNames and Program::builtins, so a new entry goes at the same position in
// the enum and the name table, before B_Count.
enum Builtin {
    B_ObjectToWorld, B_WorldToObject, B_V, B_P, B_VP, B_CameraPos, B_Time, B_FogParams, B_FogColor, B_Ambient,
    B_SunDir, B_SunColor, B_LightCount, B_LightPos, B_LightColor, B_LightSpot, B_LightRange, B_Count
};
// The array uniforms are looked up by their first element, which is the location glUniform4fv
// fills from. engine_LightRange is a plain vec4 with one component per light, so it has no index.
const char* kBuiltinNames[B_Count] = {
    "engine_ObjectToWorld", "engine_WorldToObject", "engine_MatrixV", "engine_MatrixP", "engine_MatrixVP",
    "engine_CameraPos", "engine_Time", "engine_FogParams", "engine_FogColor", "engine_Ambient",
    "engine_SunDir", "engine_SunColor", "engine_LightCount", "engine_LightPos[0]", "engine_LightColor[0]",
    "engine_LightSpot[0]", "engine_LightRange"};

// A uniform that is not a built-in, found by asking the linked program. draw looks its value up by
// name in the material and the property block.
struct Uniform {
    std::string name;
    std::string base;  // for "X_ST": "X"
    GLint location;
    GLenum type;
    // Texture unit for samplers, numbered from 0 within the program; stays -1 for other types.
    int unit = -1;
    bool isST = false;
};

// One linked variant of a shader. A variant that failed is kept as well, with `ok` false, so draw
// skips it without compiling and logging it again at every call.
struct Program {
    GLuint id = 0;
    bool ok = false;
    GLint builtins[B_Count];
    std::vector<Uniform> uniforms;
};

// GL copy of a Mesh. Slots 0 to 7 of `vbo` and `has` are also the attribute locations in the
// prelude: position, normal, tangent, colour, then four UV sets.
struct GLMesh {
    GLuint vao = 0;
    GLuint vbo[8] = {};
    GLuint ibo = 0;
    // Mesh version last uploaded; a different one on the mesh triggers a new upload.
    uint64_t version = 0;
    bool has[8] = {};
    std::vector<std::pair<size_t, size_t>> ranges;  // per submesh: first index, count
    std::vector<GLenum> modes;
};

struct GLTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    GLenum target = GL_TEXTURE_2D;
};

// GL side of a RenderTexture. A cube map uses six framebuffers, one per face, and a 2D target just
// the first; the rest stay 0.
struct GLTarget {
    GLuint tex = 0;
    GLuint depth = 0;
    GLuint fbo[6] = {};
    uint64_t version = 0;
    GLenum target = GL_TEXTURE_2D;
    int width = 0, height = 0;
};

// Reads one pending GL error. An error belongs to some call since the previous check, not
// necessarily to the step named by `what`. Logging stops after 20 reports, so a fault that repeats
// every frame does not flood the log.
void check(const char* what) {
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        static int reported = 0;
        if (reported++ < 20) Log::error("OpenGL error ", e, " in ", what);
    }
}

// Returns the shader object even on failure, so the caller can delete it as usual. `ok` is lowered
// on an error and never raised here, which lets one flag gather the results of both stages.
GLuint compile(GLenum type, const std::string& src, const std::string& name, bool& ok) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint status = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &status);
    if (!status) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::error("Shader '", name, "' does not compile (", type == GL_VERTEX_SHADER ? "vertex" : "fragment", "): ", log);
        ok = false;
    }
    return s;
}

GLuint linkProgram(const std::string& vs, const std::string& fs, const std::string& name, bool& ok) {
    ok = true;
    GLuint v = compile(GL_VERTEX_SHADER, vs, name, ok);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, ok);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint status = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &status);
    // A failed compile also makes the link fail; testing `ok` keeps that from being reported
    // twice.
    if (!status && ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        Log::error("Shader '", name, "' does not link: ", log);
        ok = false;
    }
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

GLenum wrapOf(TextureWrapMode w) {
    switch (w) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}

// Applies to the texture currently bound to `target`, so the caller binds it first.
void setSampling(GLenum target, const Texture& t, bool mips) {
    GLenum mag = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLenum min = mag;
    // A mipmap filter is chosen just when mip levels exist. GL treats a texture with such a filter
    // but no levels as incomplete, and its default minifying filter is one of them, so the plain
    // filter has to be set explicitly as well.
    if (mips) min = t.filterMode() == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                    : t.filterMode() == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(min));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(mag));
    GLint w = GLint(wrapOf(t.wrapMode()));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, w);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, w);
}

}  // namespace

// Holds the GL objects and the state carried from one device call to the next. Engine objects are
// cached by id, not by pointer. References into these maps stay valid while other entries are
// added, which draw depends on when it holds a program and a mesh across further lookups.
struct GLRenderDevice::Impl {
    // Keyed by shader id and the full text of the defines, so the same defines in a different
    // order would make a second program.
    std::map<std::pair<uint64_t, std::string>, Program> programs;
    std::unordered_map<uint64_t, GLMesh> meshes;
    std::unordered_map<uint64_t, GLTexture> textures;
    std::unordered_map<uint64_t, GLTarget> targets;
    GLuint instanceVbo = 0;
    // A black 1 x 1 cube map, bound where a cube sampler has no cube texture to read.
    GLuint blackCube = 0;
    GLuint imguiProgram = 0, imguiVao = 0, imguiVbo = 0, imguiIbo = 0;
    GLint imguiProj = -1, imguiTex = -1;
    // Target and face last passed to setRenderTarget; null is the screen. readPixels compares them
    // to pick the face to read.
    RenderTexture* target = nullptr;
    int face = 0;
    CameraState camera;
    // Projection times view, worked out once in setCameraState instead of at each draw.
    Matrix4x4 vp;
    int screenW = 1280, screenH = 720;

    Program& program(const Shader& shader, const Material& mat, bool instanced, const std::string& variantDefines);
    // The defines of the prelude's optional parts this draw needs (see kPrelude), and for the terrain
    // whether its second set of four layers is in use.
    std::string variant(const Shader& shader, const PropertyResolver& props, int lightCount, bool inShadowMap);
    // Per shader: the lit prelude, the terrain's layer count, a specular highlight that can be left out.
    struct Uses {
        bool lit = false, layers = false, specular = false;
    };
    // Result of searching each shader's source, done once per shader id because variant runs at
    // every draw.
    std::unordered_map<uint64_t, Uses> shaderUses;
    GLMesh& mesh(const Mesh& m);
    GLuint texture(Texture* t, GLenum& target);
    GLTarget& renderTarget(RenderTexture& rt);
    void release(uint64_t id);
    void applyState(const RenderState& s, const PropertyResolver& props, const Shader& shader, bool invert);
};

// Creates the objects that do not depend on content: the instance buffer, the fallback cube map
// and the overlay's program and buffers. The rest is made on first use.
GLRenderDevice::GLRenderDevice() : impl_(std::make_unique<Impl>()) {
    glGenBuffers(1, &impl_->instanceVbo);
    glGenTextures(1, &impl_->blackCube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, impl_->blackCube);
    const uint8_t black[4] = {0, 0, 0, 255};
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    // The cube map has no mip levels, so it needs a filter that does not ask for them.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bool ok = true;
    impl_->imguiProgram = linkProgram(kImGuiVS, kImGuiFS, "ImGui", ok);
    impl_->imguiProj = glGetUniformLocation(impl_->imguiProgram, "ProjMtx");
    impl_->imguiTex = glGetUniformLocation(impl_->imguiProgram, "Texture");
    glGenVertexArrays(1, &impl_->imguiVao);
    glGenBuffers(1, &impl_->imguiVbo);
    glGenBuffers(1, &impl_->imguiIbo);
    // Our meshes wind clockwise seen from the front; with the z-flipped view matrix that stays
    // clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    check("device set-up");
}

// Deletes what the caches still hold. GL ignores the name 0, so targets without a depth buffer and
// unused framebuffer slots need no test.
GLRenderDevice::~GLRenderDevice() {
    for (auto& [k, p] : impl_->programs) glDeleteProgram(p.id);
    for (auto& [k, m] : impl_->meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(8, m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : impl_->textures) glDeleteTextures(1, &t.tex);
    for (auto& [k, t] : impl_->targets) {
        glDeleteTextures(1, &t.tex);
        glDeleteRenderbuffers(1, &t.depth);
        glDeleteFramebuffers(6, t.fbo);
    }
    glDeleteBuffers(1, &impl_->instanceVbo);
    glDeleteTextures(1, &impl_->blackCube);
    glDeleteProgram(impl_->imguiProgram);
    glDeleteVertexArrays(1, &impl_->imguiVao);
    glDeleteBuffers(1, &impl_->imguiVbo);
    glDeleteBuffers(1, &impl_->imguiIbo);
}

void GLRenderDevice::setScreenSize(int w, int h) {
    impl_->screenW = w;
    impl_->screenH = h;
}

// The id does not say what kind of object it belonged to, so the three caches are searched in
// turn. An object that was never drawn has no entry and nothing happens.
void GLRenderDevice::Impl::release(uint64_t id) {
    if (auto it = meshes.find(id); it != meshes.end()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(8, it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes.erase(it);
    }
    if (auto it = textures.find(id); it != textures.end()) {
        glDeleteTextures(1, &it->second.tex);
        textures.erase(it);
    }
    if (auto it = targets.find(id); it != targets.end()) {
        glDeleteTextures(1, &it->second.tex);
        glDeleteRenderbuffers(1, &it->second.depth);
        glDeleteFramebuffers(6, it->second.fbo);
        targets.erase(it);
    }
}

// Deletes GL objects here, at the start of a frame, rather than when the engine object goes away,
// so that no draw is in the middle of using them.
void GLRenderDevice::beginFrame() {
    for (uint64_t id : takeReleased()) impl_->release(id);
}

// Builds the defines that tell one variant from another. They come out in a fixed order, because
// the text is part of the program cache's key. Each distinct light count, layer mask or switch
// costs another compile the first time it is met.
std::string GLRenderDevice::Impl::variant(const Shader& shader, const PropertyResolver& props, int lightCount, bool inShadowMap) {
    // An entry is added and filled just on the first call for this shader; later calls find it and
    // skip the text search.
    auto [it, fresh] = shaderUses.try_emplace(shader.id());
    if (fresh) {
        const std::string& src = shader.source();
        it->second = {src.find("worldLight") != std::string::npos || src.find("puddleMask") != std::string::npos ||
                          src.find("wetReflection") != std::string::npos,
                      src.find("_LayerCount") != std::string::npos, src.find("SPECULAR_ON") != std::string::npos};
    }
    std::string defines;
    const bool wet = props.getFloat("weat") > 0.0f || props.getFloat("puddle") > 0.0f;
    if (it->second.specular) {
        // The sun's highlight shows only in sunlight, on a glossy surface with a specular colour or a
        // wet one; the lowest quality level leaves it out altogether.
        const bool glossy = props.getFloat("_Glossiness") > 0.0f && props.getColor("_SpecColor").maxColorComponent() > 0.0f;
        if (!QualitySettings::cheapShading() && camera.sunColor.maxColorComponent() > 0.0f && (glossy || wet))
            defines += "#define SPECULAR_ON\n";
    }
    if (it->second.lit) {
        if (wet) defines += "#define WET_ON\n";
        // Needs both the draw's word that it lies in the shadow map and shadows switched on in
        // _ShadowParams.y, with the same 0.5 threshold the prelude uses.
        if (inShadowMap && props.getVector("_ShadowParams").y >= 0.5f) {
            defines += "#define SHADOWS_ON\n";
            // Soft shadows filter four taps of the map; hard ones take one.
            if (QualitySettings::shadows() == ShadowQuality::All) defines += "#define SOFT_SHADOWS_ON\n";
        }
        auto pool = props.getTexture("_LightTex");
        // "_LightTexBlank": its owner knows the texture holds no light just now.
        if (pool && pool != Texture2D::blackTexture() && props.getFloat("_LightTexBlank") < 0.5f) defines += "#define LIGHT_TEX_ON\n";
        // Defined even when it is 0: the prelude falls back to 4 where the define is missing,
        // which would bring the light loop back.
        defines += "#define LIGHT_COUNT " + std::to_string(lightCount) + "\n";
    }
    if (it->second.layers) {
        // "_LayerMask" (bit i: layer i), where the draw knows which layers weigh anything under it,
        // and "_LayerAlone" when one of them weighs all there is; otherwise every layer the
        // terrain has, four at least.
        int mask = 0;
        if (const ShaderValue* known = props.find("_LayerMask")) {
            // Bits above the eighth are dropped, as there are eight layers at most.
            mask = int(known->v.x) & 255;
        } else {
            // Rounds the count and keeps it within 4 to 8: a _LayerCount of 6 gives the mask 63,
            // layers 0 to 5, while 2 still gives 15.
            const int count = props.getFloat("_LayerCount") > 4.0f ? std::min(int(props.getFloat("_LayerCount") + 0.5f), 8) : 4;
            mask = (1 << count) - 1;
        }
        // `mask & (mask - 1)` is zero when a single bit is set, and countr_zero then gives its
        // position: mask 4 names layer 2. With several layers in the mask, _LayerAlone is ignored
        // and they are blended as usual.
        const int alone = props.getFloat("_LayerAlone") > 0.5f && mask != 0 && (mask & (mask - 1)) == 0 ? std::countr_zero(unsigned(mask)) : -1;
        if (alone >= 0) {
            defines += "#define ONLY_LAYER _Splat" + std::to_string(alone) + "\n#define ONLY_LAYER_ST _Splat" + std::to_string(alone) + "_ST\n";
        } else {
            // Layers 0 to 3 take their weights from the first control set and 4 to 7 from the
            // second. Mask 33, layers 0 and 5, switches on both; mask 6 just the first.
            for (int k = 0; k < 2; ++k)
                if (mask & (15 << (4 * k))) defines += "#define CONTROL" + std::to_string(k) + "_ON\n";
            // All eight macros are defined, empty for a layer outside the mask, so shader code
            // that names them still compiles. Layer 5 becomes " + layer(_Splat5, _Splat5_ST) *
            // c1.g": 5 / 4 picks the control set and 5 % 4 the channel.
            for (int i = 0; i < 8; ++i) {
                const std::string n = std::to_string(i);
                defines += "#define SPLAT" + n;
                if (mask & (1 << i)) defines += " + layer(_Splat" + n + ", _Splat" + n + "_ST) * c" + std::to_string(i / 4) + "." + "rgba"[i % 4];
                defines += "\n";
            }
        }
    }
    return defines;
}

// Finds or builds the program for this shader with these defines. The final define text is the
// variant's defines, then the enabled keywords in the shader's own order, then instancing.
Program& GLRenderDevice::Impl::program(const Shader& shader, const Material& mat, bool instanced,
                                       const std::string& variantDefines) {
    std::string defines = variantDefines;
    // A keyword counts when either the material or the global switch has it on. Keywords the
    // shader does not list are left out, so they create no needless variants.
    for (auto& k : shader.keywords())
        if (mat.isKeywordEnabled(k) || Shader::isKeywordEnabled(k)) defines += "#define " + k + "\n";
    if (instanced) defines += "#define INSTANCING_ON\n";
    auto key = std::make_pair(shader.id(), defines);
    auto it = programs.find(key);
    if (it != programs.end()) return it->second;
    Program p;
    // GLSL wants #version ahead of everything else, and the defines must come before the prelude
    // that tests them. Both stages compile the same source, told apart by VERTEX and FRAGMENT.
    std::string head = "#version 330 core\n" + defines;
    std::string vs = head + "#define VERTEX\n" + kPrelude + shader.source();
    std::string fs = head + "#define FRAGMENT\n" + kPrelude + shader.source();
    bool ok = true;
    p.id = linkProgram(vs, fs, shader.name(), ok);
    p.ok = ok;
    // The linker drops uniforms a variant does not use, and their location is -1; draw tests for
    // that before it uploads.
    for (int b = 0; b < B_Count; ++b) p.builtins[b] = ok ? glGetUniformLocation(p.id, kBuiltinNames[b]) : -1;
    if (ok) {
        GLint count = 0;
        glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id, GLuint(i), sizeof(name), nullptr, &size, &type, name);
            std::string n = name;
            // Built-ins already have their locations in `builtins`, and draw fills them from the
            // camera and the draw call, not from material properties.
            if (n.rfind("engine_", 0) == 0 || n.rfind("gl_", 0) == 0) continue;
            Uniform u;
            u.name = n;
            u.location = glGetUniformLocation(p.id, name);
            u.type = type;
            // Units follow the order in which GL lists the uniforms. They belong to this program
            // alone, so draw binds its textures afresh each time.
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) u.unit = unit++;
            // A vec4 named like _MainTex_ST is the scale and offset of the texture _MainTex. The
            // base name is stored so that draw can ask for it through getTextureST.
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0 && type == GL_FLOAT_VEC4) {
                u.isST = true;
                u.base = n.substr(0, n.size() - 3);
            }
            p.uniforms.push_back(u);
        }
    }
    check("program");
    return programs.emplace(key, std::move(p)).first->second;
}

// Returns the GL copy of the mesh, uploading it again in full when its version has changed. The GL
// names are kept across uploads; buffer contents, attribute layout and submesh ranges are
// replaced.
GLMesh& GLRenderDevice::Impl::mesh(const Mesh& m) {
    GLMesh& g = meshes[m.gpuId()];
    if (g.vao && g.version == m.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(8, g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = m.version();
    glBindVertexArray(g.vao);
    GLenum usage = m.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    size_t n = size_t(m.vertexCount());
    auto upload = [&](int slot, const void* data, size_t count, int comps, size_t stride) {
        // A stream is used when it has one entry per vertex. An empty or shorter one would make GL
        // read past its end, so its attribute is switched off and draw supplies a constant
        // instead.
        g.has[slot] = count == n && n > 0;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo[slot]);
        if (g.has[slot]) {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * stride), data, usage);
            // The enable flag and pointer are recorded in the vertex array bound above, so draw
            // has to bind just that array.
            glEnableVertexAttribArray(GLuint(slot));
            glVertexAttribPointer(GLuint(slot), comps, GL_FLOAT, GL_FALSE, GLsizei(stride), nullptr);
        } else {
            glDisableVertexAttribArray(GLuint(slot));
        }
    };
    upload(0, m.vertices().data(), m.vertices().size(), 3, sizeof(Vector3));
    upload(1, m.normals().data(), m.normals().size(), 3, sizeof(Vector3));
    upload(2, m.tangents().data(), m.tangents().size(), 4, sizeof(Vector4));
    upload(3, m.colors().data(), m.colors().size(), 4, sizeof(Color));
    for (int c = 0; c < 4; ++c) upload(4 + c, m.uvs(c).data(), m.uvs(c).size(), 4, sizeof(Vector4));
    std::vector<uint32_t> all;
    g.ranges.clear();
    g.modes.clear();
    // The submeshes share one index buffer, laid end to end: 36 indices followed by 12 give the
    // ranges {0, 36} and {36, 12}. `first` counts indices, not bytes.
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.triangles(s);
        g.ranges.push_back({all.size(), t.size()});
        g.modes.push_back(m.topology(s) == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES);
        all.insert(all.end(), t.begin(), t.end());
    }
    // The index buffer binding belongs to the vertex array, so this has to happen while the array
    // is still bound. Unbinding it afterwards keeps later buffer binds from changing this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(uint32_t)), all.data(), usage);
    glBindVertexArray(0);
    check("mesh upload");
    return g;
}

// Returns the GL target of a render texture, building it on first use and again from scratch after
// a version change, which loses the old picture.
GLTarget& GLRenderDevice::Impl::renderTarget(RenderTexture& rt) {
    GLTarget& g = targets[rt.gpuId()];
    if (g.tex && g.version == rt.version()) return g;
    // Resetting the struct matters as much as the deletion: a rebuilt target without depth must
    // not keep the old renderbuffer's name.
    if (g.tex) {
        glDeleteTextures(1, &g.tex);
        glDeleteRenderbuffers(1, &g.depth);
        glDeleteFramebuffers(6, g.fbo);
        g = GLTarget();
    }
    // A target can be built in the middle of a draw, when a material samples a render texture not
    // met before. Restoring the binding at the end keeps that draw going to its own target.
    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    g.version = rt.version();
    g.width = rt.width();
    g.height = rt.height();
    bool cube = rt.dimension() == TextureDimension::Cube;
    g.target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLenum internal = rt.format() == RenderTextureFormat::ARGBHalf ? GL_RGBA16F
                      : rt.format() == RenderTextureFormat::ARGBFloat ? GL_RGBA32F : GL_RGBA8;
    glGenTextures(1, &g.tex);
    glBindTexture(g.target, g.tex);
    // Passes no data, so the contents are undefined until the target is cleared or drawn to.
    for (int f = 0; f < rt.faceCount(); ++f)
        glTexImage2D(cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D, 0, GLint(internal), g.width,
                     g.height, 0, GL_RGBA, GL_FLOAT, nullptr);
    setSampling(g.target, rt, false);
    // A render texture with depth 0 gets no depth buffer, and depth testing has no effect there.
    // More than 16 bits asked for gives 24.
    if (rt.depth() > 0) {
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, rt.depth() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, g.width, g.height);
    }
    glGenFramebuffers(rt.faceCount(), g.fbo);
    for (int f = 0; f < rt.faceCount(); ++f) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo[f]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D, g.tex, 0);
        // The faces of a cube map share this one depth buffer, so depth has to be cleared before
        // the next face is drawn.
        if (g.depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("Render texture ", rt.name(), " (", g.width, " x ", g.height, ") is not usable as a target");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    check("render target");
    return g;
}

// Returns the GL name for a texture, uploading it if needed, and reports through `target` whether
// it is 2D or a cube map. A null pointer or another texture type gives 0 with GL_TEXTURE_2D. An
// upload binds to the active texture unit, so the caller selects the unit it means to use
// beforehand.
GLuint GLRenderDevice::Impl::texture(Texture* t, GLenum& target) {
    if (auto* rt = dynamic_cast<RenderTexture*>(t)) {
        GLTarget& g = renderTarget(*rt);
        target = g.target;
        return g.tex;
    }
    auto* t2 = dynamic_cast<Texture2D*>(t);
    target = GL_TEXTURE_2D;
    if (!t2) return 0;
    GLTexture& g = textures[t2->gpuId()];
    if (g.tex && g.version == t2->version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    g.version = t2->version();
    glBindTexture(GL_TEXTURE_2D, g.tex);
    // Rows are packed without padding; GL otherwise assumes rows aligned to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t2->isFloat())
        glTexImage2D(GL_TEXTURE_2D, 0, t2->format() == TextureFormat::RGBAHalf ? GL_RGBA16F : GL_RGBA32F, t2->width(),
                     t2->height(), 0, GL_RGBA, GL_FLOAT, t2->floats().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t2->bytes().data());
    bool mips = t2->mipmap() && t2->width() > 0;
    // Lower levels are made from the level just uploaded, so this has to follow each upload.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    setSampling(GL_TEXTURE_2D, *t2, mips);
    check("texture upload");
    return g.tex;
}

// Binds the framebuffer but leaves the viewport alone, so setViewport has to follow when the size
// differs. An out-of-range face is clamped to the nearest valid one.
void GLRenderDevice::setRenderTarget(RenderTexture* rt, int face) {
    impl_->target = rt;
    impl_->face = face;
    if (!rt) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    GLTarget& g = impl_->renderTarget(*rt);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo[std::clamp(face, 0, rt->faceCount() - 1)]);
}

void GLRenderDevice::setViewport(RectInt r) {
    glViewport(r.x, r.y, r.width, r.height);
    // The scissor test is normally off; the rectangle is stored here for clear, which switches the
    // test on for a moment.
    glScissor(r.x, r.y, r.width, r.height);
}

void GLRenderDevice::clear(bool color, bool depth, Color c) {
    GLbitfield bits = 0;
    if (color) {
        // glClear obeys the write masks. After a draw that left depth writes off, a depth clear
        // would do nothing without the glDepthMask call further down.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (!bits) return;
    // Only the viewport: several cameras share one target.
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport and is bounded by the scissor rectangle that setViewport
    // stored.
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// Keeps a copy of the state for the draws that follow, so it has to be called again after a camera
// change.
void GLRenderDevice::setCameraState(const CameraState& s) {
    impl_->camera = s;
    impl_->vp = s.projection * s.view;
}

// Sets the complete fixed-function state for a draw, so nothing left over from an earlier draw or
// the overlay shows through. Material properties may override the shader's own state, but just
// those the shader declares.
void GLRenderDevice::Impl::applyState(const RenderState& base, const PropertyResolver& props, const Shader& shader,
                                      bool invert) {
    RenderState s = base;
    // The value is clamped to 0 to 2 before the cast, so a stray number cannot give an invalid
    // CullMode.
    if (shader.property("_Cull"))
        if (auto* e = props.find("_Cull")) s.cull = CullMode(std::clamp(int(e->v.x), 0, 2));
    if (shader.property("_ZWrite"))
        if (auto* e = props.find("_ZWrite")) s.zWrite = e->v.x > 0.5f;
    // Comes after _ZWrite on purpose: a blending mode turns depth writes off even where _ZWrite
    // asks for them.
    if (shader.property("_Mode"))
        if (auto* e = props.find("_Mode"); e && Material::blendsByMode(e->v.x)) {
            s.blend = BlendMode::Alpha;
            s.zWrite = false;
        }
    switch (s.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            // Alpha has factors of its own so that coverage adds up in the target: 0.5 drawn over
            // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would be 0.25 + 0.25 =
            // 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Set in each blending case, because a Max draw leaves GL_MAX behind.
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            // Source times destination; white leaves the picture as it is and black turns it
            // black.
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        case BlendMode::Max:
            glEnable(GL_BLEND);
            // GL_MAX takes the larger of the two values and ignores the blend factors.
            glBlendEquation(GL_MAX);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
    }
    // GL writes no depth while the depth test is disabled. A draw that always passes but still
    // writes depth therefore keeps the test on, with GL_ALWAYS.
    if (s.zTest == ZTest::Always && !s.zWrite) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(s.zTest == ZTest::Less ? GL_LESS : s.zTest == ZTest::Always ? GL_ALWAYS : GL_LEQUAL);
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Mirroring reverses the winding on screen, so a mirrored view swaps which order counts as the
    // front; the cull mode itself stays the same.
    glFrontFace(invert ? GL_CCW : GL_CW);
    if (s.offsetFactor != 0.0f || s.offsetUnits != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(s.offsetFactor, s.offsetUnits);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Draws one submesh into the bound target, with the camera from the last setCameraState. A missing
// mesh, material or shader, a submesh out of range, an empty mesh or a failed program makes it
// return without drawing and without counting in the statistics.
void GLRenderDevice::draw(const DrawCall& d) {
    if (!d.mesh || !d.material || !d.material->shader()) return;
    const Mesh& mesh = *d.mesh;
    if (d.submesh < 0 || d.submesh >= mesh.subMeshCount() || mesh.vertexCount() == 0) return;
    const Shader& shader = *d.material->shader();
    bool instanced = d.instances && d.instanceCount > 0;
    // Joins the material with the draw's property block; both the variant and the uniforms below
    // are taken from it, so they agree.
    PropertyResolver props(d.material, d.block);
    const CameraState& cs = impl_->camera;
    // Only the lights that reach this draw are shaded, as many as there are (a loop the compiler
    // unrolls, or none at all).
    const DeviceLight* lights[4] = {};
    // Packs the chosen lights to the front: mask 5 with three camera lights takes lights 0 and 2
    // and gives a count of 2. Bits beyond the camera's light count have no effect.
    int lightCount = 0;
    for (int i = 0; i < cs.lightCount && i < 4; ++i)
        if (d.lightMask & (1u << i)) lights[lightCount++] = &cs.lights[i];
    Program& p = impl_->program(shader, *d.material, instanced, impl_->variant(shader, props, lightCount, d.inShadowMap));
    if (!p.ok) return;
    GLMesh& gm = impl_->mesh(mesh);
    auto [first, count] = gm.ranges[size_t(d.submesh)];
    if (count == 0) return;
    glUseProgram(p.id);
    const GLint* b = p.builtins;
    auto mat = [](GLint loc, const Matrix4x4& m) {
        if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
    };
    mat(b[B_ObjectToWorld], d.model);
    // The inverse is worked out just for programs that use it.
    if (b[B_WorldToObject] >= 0) mat(b[B_WorldToObject], d.model.inverse());
    mat(b[B_V], cs.view);
    mat(b[B_P], cs.projection);
    mat(b[B_VP], impl_->vp);
    if (b[B_CameraPos] >= 0) glUniform3f(b[B_CameraPos], cs.position.x, cs.position.y, cs.position.z);
    // The same clock at four speeds, so shaders can animate without a multiplication of their own.
    if (b[B_Time] >= 0) glUniform4f(b[B_Time], cs.time / 20.0f, cs.time, cs.time * 2.0f, cs.time * 3.0f);
    if (b[B_FogParams] >= 0) glUniform4f(b[B_FogParams], cs.fogStart, cs.fogEnd, cs.fog ? 1.0f : 0.0f, 0.0f);
    if (b[B_FogColor] >= 0) glUniform4f(b[B_FogColor], cs.fogColor.r, cs.fogColor.g, cs.fogColor.b, cs.fogColor.a);
    if (b[B_Ambient] >= 0) glUniform4f(b[B_Ambient], cs.ambient.r, cs.ambient.g, cs.ambient.b, 1.0f);
    if (b[B_SunDir] >= 0) glUniform4f(b[B_SunDir], cs.sunDirection.x, cs.sunDirection.y, cs.sunDirection.z, 0.0f);
    if (b[B_SunColor] >= 0) glUniform4f(b[B_SunColor], cs.sunColor.r, cs.sunColor.g, cs.sunColor.b, 1.0f);
    if (b[B_LightCount] >= 0) glUniform1i(b[B_LightCount], lightCount);
    // Unused slots stay at zero with range 1. The shader loop stops at the light count, so they
    // add no light.
    float pos[16] = {}, col[16] = {}, spot[16] = {}, range[4] = {1, 1, 1, 1};
    for (int i = 0; i < lightCount; ++i) {
        const DeviceLight& l = *lights[i];
        // Copies four floats straight out of each field, so position, colour and spot in
        // DeviceLight must each start with four consecutive floats.
        std::memcpy(pos + i * 4, &l.position, sizeof(float) * 4);
        std::memcpy(col + i * 4, &l.color, sizeof(float) * 4);
        std::memcpy(spot + i * 4, &l.spot, sizeof(float) * 4);
        range[i] = l.range;
    }
    if (b[B_LightPos] >= 0) glUniform4fv(b[B_LightPos], 4, pos);
    if (b[B_LightColor] >= 0) glUniform4fv(b[B_LightColor], 4, col);
    if (b[B_LightSpot] >= 0) glUniform4fv(b[B_LightSpot], 4, spot);
    if (b[B_LightRange] >= 0) glUniform4fv(b[B_LightRange], 1, range);

    // Fills the remaining uniforms from the properties by name. Types without a case here are left
    // at their GL value.
    for (auto& u : p.uniforms) {
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, props.getFloat(u.name)); break;
            case GL_INT: glUniform1i(u.location, int(props.getFloat(u.name))); break;
            case GL_FLOAT_VEC4: {
                Vector4 v = u.isST ? props.getTextureST(u.base) : props.getVector(u.name);
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            }
            case GL_FLOAT_VEC3: {
                Vector4 v = props.getVector(u.name);
                glUniform3f(u.location, v.x, v.y, v.z);
                break;
            }
            case GL_FLOAT_VEC2: {
                Vector4 v = props.getVector(u.name);
                glUniform2f(u.location, v.x, v.y);
                break;
            }
            case GL_FLOAT_MAT4: {
                Matrix4x4 m = props.getMatrix(u.name);
                glUniformMatrix4fv(u.location, 1, GL_FALSE, m.m.data());
                break;
            }
            case GL_SAMPLER_2D:
            case GL_SAMPLER_CUBE: {
                auto t = props.getTexture(u.name);
                // Selected before the lookup because an upload binds to the active unit; on
                // another unit it would replace a texture already set for this draw.
                glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
                GLenum target = GL_TEXTURE_2D;
                GLuint tex = impl_->texture(t.get(), target);
                GLenum want = u.type == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
                // A sampler must find a texture of its own kind. A cube sampler without a cube
                // texture gets the black cube; a 2D sampler given a cube map gets the white
                // texture.
                if (target != want || (tex == 0 && want == GL_TEXTURE_CUBE_MAP)) {
                    if (want == GL_TEXTURE_CUBE_MAP) tex = impl_->blackCube;
                    else tex = impl_->texture(Texture2D::whiteTexture().get(), target);
                }
                // Selected again, since the lookups above may have run GL calls of their own.
                glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
                glBindTexture(want, tex);
                glUniform1i(u.location, u.unit);
                break;
            }
            default: break;
        }
    }
    // Back to unit 0, so uploads outside a draw do not land on a unit used here.
    glActiveTexture(GL_TEXTURE0);
    impl_->applyState(shader.state(), props, shader, d.invertCulling);
    glBindVertexArray(gm.vao);
    // Constants for streams the mesh lacks: zero normal, tangent along x, white vertex colour and
    // zero UVs. They are context state, not part of the vertex array, and so are set for each
    // draw.
    if (!gm.has[1]) glVertexAttrib4f(1, 0, 0, 0, 0);
    if (!gm.has[2]) glVertexAttrib4f(2, 1, 0, 0, 1);
    if (!gm.has[3]) glVertexAttrib4f(3, 1, 1, 1, 1);
    for (int c = 4; c < 8; ++c)
        if (!gm.has[c]) glVertexAttrib4f(GLuint(c), 0, 0, 0, 0);
    GLenum mode = gm.modes[size_t(d.submesh)];
    // With an index buffer bound, GL takes this pointer as a byte offset: index 36 starts at byte
    // 144.
    const void* offset = reinterpret_cast<const void*>(first * sizeof(uint32_t));
    if (instanced) {
        glBindBuffer(GL_ARRAY_BUFFER, impl_->instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(Matrix4x4) * size_t(d.instanceCount)), d.instances, GL_STREAM_DRAW);
        // A mat4 attribute takes four locations, here 8 to 11, one vec4 each and 16 bytes apart.
        // Divisor 1 moves on once per instance instead of once per vertex.
        for (int c = 0; c < 4; ++c) {
            GLuint loc = GLuint(8 + c);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4), reinterpret_cast<const void*>(sizeof(float) * 4 * size_t(c)));
            glVertexAttribDivisor(loc, 1);
        }
        glDrawElementsInstanced(mode, GLsizei(count), GL_UNSIGNED_INT, offset, d.instanceCount);
        // The mesh's vertex array is shared with its single draws, so the instance attributes are
        // taken out of it again.
        for (int c = 0; c < 4; ++c) {
            glVertexAttribDivisor(GLuint(8 + c), 0);
            glDisableVertexAttribArray(GLuint(8 + c));
        }
    } else {
        glDrawElements(mode, GLsizei(count), GL_UNSIGNED_INT, offset);
    }
    glBindVertexArray(0);
    ++stats_.drawCalls;
    // 36 indices drawn for 10 instances add 12 * 10 = 120.
    stats_.triangles += int(count / 3) * (instanced ? d.instanceCount : 1);
    check(shader.name().c_str());
}

// Blocks until the GPU has carried out the commands issued so far.
void GLRenderDevice::finish() { glFinish(); }

// Returns four floats per pixel, bottom row first as GL delivers them. A rectangle without area
// gives an empty vector and no GL call; negative sizes are treated as 0. The framebuffer binding
// is put back afterwards.
std::vector<float> GLRenderDevice::readPixels(RenderTexture* rt, RectInt r) {
    std::vector<float> out(size_t(std::max(r.width, 0)) * size_t(std::max(r.height, 0)) * 4, 0.0f);
    if (out.empty()) return out;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (rt) {
        GLTarget& g = impl_->renderTarget(*rt);
        // Reads the face being drawn to when this is the current target, otherwise the first one.
        int face = rt == impl_->target ? impl_->face : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo[std::clamp(face, 0, rt->faceCount() - 1)]);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The frame in progress is in the back buffer, so the screen has to be read before the
        // buffers are swapped.
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(r.x, r.y, r.width, r.height, GL_RGBA, GL_FLOAT, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    check("read pixels");
    return out;
}

// Draws ImGui's lists to the screen. `data` must be an ImDrawData or null. The screen framebuffer
// stays bound and the viewport covers it all, so later drawing has to set its target and viewport
// again.
void GLRenderDevice::drawOverlay(const void* data) {
    auto* dd = static_cast<const ImDrawData*>(data);
    if (!dd || dd->CmdListsCount == 0) return;
    float fbW = dd->DisplaySize.x * dd->FramebufferScale.x, fbH = dd->DisplaySize.y * dd->FramebufferScale.y;
    // A window without area, such as a minimised one, has nothing to draw.
    if (fbW <= 0 || fbH <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, GLsizei(fbW), GLsizei(fbH));
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_SCISSOR_TEST);
    // The overlay must not leave depth behind for the scene. Blending, culling and depth testing
    // need no restoring, as applyState sets them for each draw.
    glDepthMask(GL_FALSE);
    float l = dd->DisplayPos.x, r = dd->DisplayPos.x + dd->DisplaySize.x;
    float t = dd->DisplayPos.y, bt = dd->DisplayPos.y + dd->DisplaySize.y;
    // ImGui's y axis points down, so bottom and top are passed the other way round from its own
    // order: DisplayPos.y ends up at the top of the screen.
    Matrix4x4 proj = Matrix4x4::ortho(l, r, bt, t, -1.0f, 1.0f);
    glUseProgram(impl_->imguiProgram);
    glUniformMatrix4fv(impl_->imguiProj, 1, GL_FALSE, proj.m.data());
    glUniform1i(impl_->imguiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(impl_->imguiVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->imguiVbo);
    // Recorded in the overlay's vertex array, bound just above; the order matters.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl_->imguiIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Colours are four bytes; GL_TRUE scales 0 to 255 into 0 to 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    ImVec2 off = dd->DisplayPos, scale = dd->FramebufferScale;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        // Refills the same buffer for each list, so the attribute pointers set above remain valid.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * int(sizeof(ImDrawVert))), list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * int(sizeof(ImDrawIdx))), list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not
                // be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
            float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // Clip rectangles count from the top and glScissor from the bottom: in a framebuffer
            // 720 high, y from 100 to 150 becomes 570 with height 50.
            glScissor(GLint(x0), GLint(fbH - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            // Texture ids given to ImGui are engine Texture pointers. Null means the font atlas,
            // and the white texture steps in if there is none.
            Texture* tex = static_cast<Texture*>(cmd.GetTexID());
            if (!tex) tex = ImGuiOverlay::fontTexture().get();
            GLenum target = GL_TEXTURE_2D;
            GLuint id = impl_->texture(tex ? tex : Texture2D::whiteTexture().get(), target);
            // The overlay samples 2D textures, so a cube map cannot be shown here and 0 is bound
            // in its place.
            glBindTexture(GL_TEXTURE_2D, target == GL_TEXTURE_2D ? id : 0);
            // VtxOffset is added to each index, which lets 16-bit indices reach beyond 65,536
            // vertices in one list.
            glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)), GLint(cmd.VtxOffset));
            ++stats_.drawCalls;
        }
    }
    glBindVertexArray(0);
    // draw never touches the scissor test, so leaving it on would cut the scene to the last clip
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    check("overlay");
}

}  // namespace engine
