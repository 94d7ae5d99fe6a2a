/*
 * Keeps the table of registered shaders and the global property values and keywords, and works out
 * which value a draw sees for a property name. Lookups in the table first make sure that the
 * built-in shaders are registered, once per process. PropertyResolver searches the property block,
 * then the material, then the globals; floats, vectors, colours and textures can then fall back to
 * the default in the shader's description. A sheet entry has separate parts for vector, matrix and
 * texture, and a float is read from the vector's x. The mutex covers only the shader table and the
 * list of reported names.
 */
#include "engine/render/Shader.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// The transparent comparator std::less<> lets a string_view be looked up without building a
// string. The reported set remembers names already warned about.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    std::set<std::string, std::less<>> reported;
};
Registry& registry() {
    static Registry* r = new Registry();  // outlives every static texture and material
    return *r;
}
std::once_flag gBuiltinOnce;

struct Globals {
    PropertySheet sheet;
    std::set<std::string, std::less<>> keywords;
    int maximumLOD = 100000;
};
Globals& globalState() {
    static Globals* g = new Globals();
    return *g;
}
// Atomic, so shaders made on different threads still get distinct ids; the first id is 1.
std::atomic<uint64_t> gNextShaderId{1};
}  // namespace

// The Object base is initialised before the members, so it reads the name before desc is moved
// from.
Shader::Shader(ShaderDesc desc) : Object(desc.name), desc_(std::move(desc)), id_(gNextShaderId++) {}

void Shader::registerShader(ShaderDesc desc) {
    // Copied first, because desc is moved into the shader before the name is needed as the key.
    std::string name = desc.name;
    auto s = std::make_shared<Shader>(std::move(desc));
    std::lock_guard lock(registry().mutex);
    // Registering a name again replaces the entry; whoever already holds the earlier shader keeps
    // it alive and goes on using it.
    registry().shaders[name] = std::move(s);
}

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    // Done before the lock is taken: registerShader locks the same mutex, which is not recursive,
    // so registering under the lock would deadlock.
    std::call_once(gBuiltinOnce, registerBuiltinShaders);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.shaders.find(name);
    if (it != r.shaders.end()) return it->second;
    // insert reports true only for a new name, so a shader looked up every frame logs one warning.
    // The name can still be registered later and will then be found.
    if (r.reported.insert(std::string(name)).second) Log::warning("Shader not found: ", name);
    return nullptr;
}

std::vector<std::string> Shader::registeredNames() {
    std::call_once(gBuiltinOnce, registerBuiltinShaders);
    std::lock_guard lock(registry().mutex);
    std::vector<std::string> out;
    for (auto& [n, s] : registry().shaders) out.push_back(n);
    return out;
}

// The result points into this shader's own description and is valid only while the shader lives.
const ShaderProperty* Shader::property(std::string_view name) const {
    for (auto& p : desc_.properties)
        if (p.name == name) return &p;
    return nullptr;
}

void Shader::setGlobalFloat(std::string_view n, float v) { globalState().sheet.setFloat(n, v); }
void Shader::setGlobalInt(std::string_view n, int v) { globalState().sheet.setInt(n, v); }
void Shader::setGlobalColor(std::string_view n, Color c) { globalState().sheet.setColor(n, c); }
void Shader::setGlobalVector(std::string_view n, Vector4 v) { globalState().sheet.setVector(n, v); }
void Shader::setGlobalMatrix(std::string_view n, const Matrix4x4& m) { globalState().sheet.setMatrix(n, m); }
void Shader::setGlobalTexture(std::string_view n, std::shared_ptr<Texture> t) { globalState().sheet.setTexture(n, std::move(t)); }
float Shader::getGlobalFloat(std::string_view n) {
    auto* e = globalState().sheet.find(n);
    return e ? e->v.x : 0.0f;
}
// Goes through the float and drops the fraction, so a global set to 2.7 reads as 2.
int Shader::getGlobalInt(std::string_view n) { return int(getGlobalFloat(n)); }
Color Shader::getGlobalColor(std::string_view n) {
    auto* e = globalState().sheet.find(n);
    return e ? Color(e->v.x, e->v.y, e->v.z, e->v.w) : Color::clear();
}
Vector4 Shader::getGlobalVector(std::string_view n) {
    auto* e = globalState().sheet.find(n);
    return e ? e->v : Vector4();
}
// A name that was never set gives the identity, as the other getters give zero, a clear colour or
// null.
Matrix4x4 Shader::getGlobalMatrix(std::string_view n) {
    auto* e = globalState().sheet.find(n);
    return e ? e->m : Matrix4x4::identity();
}
std::shared_ptr<Texture> Shader::getGlobalTexture(std::string_view n) {
    auto* e = globalState().sheet.find(n);
    return e ? e->tex : nullptr;
}
void Shader::enableKeyword(std::string_view k) { globalState().keywords.insert(std::string(k)); }
void Shader::disableKeyword(std::string_view k) {
    auto& ks = globalState().keywords;
    auto it = ks.find(k);
    if (it != ks.end()) ks.erase(it);
}
bool Shader::isKeywordEnabled(std::string_view k) { return globalState().keywords.count(k) > 0; }
const std::set<std::string, std::less<>>& Shader::globalKeywords() { return globalState().keywords; }
int Shader::globalMaximumLOD() { return globalState().maximumLOD; }
void Shader::setGlobalMaximumLOD(int lod) { globalState().maximumLOD = lod; }
const PropertySheet& Shader::globals() { return globalState().sheet; }
// Puts properties, keywords and the LOD limit back to their starting state; registered shaders
// stay.
void Shader::resetGlobals() {
    globalState().sheet.clear();
    globalState().keywords.clear();
    globalState().maximumLOD = 100000;
}

// ---- PropertyResolver

PropertyResolver::PropertyResolver(const Material* material, const PropertySheet* block)
    : material_(material), block_(block) {}

// An entry's presence decides, not its value: a 0 in the block hides a 0.5 in the material. Null
// means that no sheet has the name, and the typed getters then apply their own fallbacks.
const ShaderValue* PropertyResolver::find(std::string_view name) const {
    if (block_)
        if (auto* e = block_->find(name)) return e;
    if (material_)
        if (auto* e = material_->properties().find(name)) return e;
    return Shader::globals().find(name);
}

float PropertyResolver::getFloat(std::string_view name) const {
    if (auto* e = find(name)) return e->v.x;
    // Nobody has set the property, so the shader's declared default applies, and 0 if it declares
    // none.
    if (material_ && material_->shader())
        if (auto* p = material_->shader()->property(name)) return p->value.x;
    return 0.0f;
}

Vector4 PropertyResolver::getVector(std::string_view name) const {
    if (auto* e = find(name)) return e->v;
    if (material_ && material_->shader())
        if (auto* p = material_->shader()->property(name)) return p->value;
    return {};
}

Color PropertyResolver::getColor(std::string_view name) const {
    Vector4 v = getVector(name);
    return {v.x, v.y, v.z, v.w};
}

Matrix4x4 PropertyResolver::getMatrix(std::string_view name) const {
    if (auto* e = find(name)) return e->m;
    // No shader default is consulted for matrices.
    return Matrix4x4::identity();
}

namespace {
// Maps the texture name in a shader property's default to a built-in texture. Any name not listed,
// "white" included, gives white.
std::shared_ptr<Texture> defaultTexture(std::string_view kind) {
    if (kind == "black") return Texture2D::blackTexture();
    if (kind == "gray" || kind == "grey") return Texture2D::grayTexture();
    if (kind == "bump") return Texture2D::normalTexture();
    return Texture2D::whiteTexture();
}
}  // namespace

// Does its own search instead of using find(), because an entry without a texture must not end it:
// a block that sets only a colour under this name still lets the material's texture through. The
// result falls back to the shader's default and finally to white.
std::shared_ptr<Texture> PropertyResolver::getTexture(std::string_view name) const {
    auto pick = [&](const PropertySheet* s) -> std::shared_ptr<Texture> {
        if (!s) return nullptr;
        auto* e = s->find(name);
        return e && e->hasTexture ? e->tex : nullptr;
    };
    if (auto t = pick(block_)) return t;
    if (material_)
        if (auto t = pick(&material_->properties())) return t;
    if (auto t = pick(&Shader::globals())) return t;
    if (material_ && material_->shader())
        if (auto* p = material_->shader()->property(name)) return defaultTexture(p->texture);
    return Texture2D::whiteTexture();
}

// Scale in x and y, offset in z and w. The globals are not searched, and the fallback of scale 1
// and offset 0 leaves texture coordinates unchanged.
Vector4 PropertyResolver::getTextureST(std::string_view name) const {
    if (block_)
        if (auto* e = block_->find(name)) return e->st;
    if (material_)
        if (auto* e = material_->properties().find(name)) return e->st;
    return {1, 1, 0, 0};
}

}  // namespace engine
