/*
 * Looks up a material's values: one set on the material wins, then for colours and vectors the
 * shader's declared default, then a fixed fallback. Matrices and textures go straight from the
 * material to the fallback. The constructor and setShader swap a null shader for the error shader,
 * yet the readers still check for null in case that lookup finds nothing. Copies share the shader
 * but hold their own property sheet and keywords.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
std::shared_ptr<Shader> orError(std::shared_ptr<Shader> s) { return s ? s : Shader::find("Hidden/InternalError"); }
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(orError(std::move(shader))) {
    if (shader_) setName(shader_->name());
}

// The enable_shared_from_this base is built fresh, so shared() on the copy finds the copy's own
// owner and not the original's.
Material::Material(const Material& other)
    : Object(other), std::enable_shared_from_this<Material>(), shader_(other.shader_), props_(other.props_),
      keywords_(other.keywords_), renderQueue_(other.renderQueue_) {}

std::shared_ptr<Material> Material::create(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::find(shaderName));
}
std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) { return std::make_shared<Material>(std::move(shader)); }
std::shared_ptr<Material> Material::create(const Material& other) { return std::make_shared<Material>(other); }

void Material::setShader(std::shared_ptr<Shader> shader) { shader_ = orError(std::move(shader)); }

void Material::setTexture(std::string_view name, Texture* t) {
    if (!t) {
        props_.setTexture(name, nullptr);
        return;
    }
    // The sheet holds textures by shared ownership, which a raw pointer can't supply. A texture
    // without an owner is logged and the earlier value stays.
    auto s = t->shared();
    if (!s) {
        Log::error("Material ", this->name(), ": texture '", t->name(), "' for ", name, " has no shared owner");
        return;
    }
    props_.setTexture(name, std::move(s));
}

float Material::getFloat(std::string_view name) const { return PropertyResolver(this, nullptr).getFloat(name); }

Color Material::getColor(std::string_view name) const {
    if (auto* e = props_.find(name)) return {e->v.x, e->v.y, e->v.z, e->v.w};
    if (shader_)
        if (auto* p = shader_->property(name)) return {p->value.x, p->value.y, p->value.z, p->value.w};
    return Color::clear();
}

Vector4 Material::getVector(std::string_view name) const {
    if (auto* e = props_.find(name)) return e->v;
    if (shader_)
        if (auto* p = shader_->property(name)) return p->value;
    return {};
}

Matrix4x4 Material::getMatrix(std::string_view name) const {
    if (auto* e = props_.find(name)) return e->m;
    return Matrix4x4::identity();
}

std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    auto* e = props_.find(name);
    return e ? e->tex : nullptr;
}

// st keeps the scale in x and y and the offset in z and w. Unset names read as offset 0, 0 and
// scale 1, 1, which leave the coordinates unchanged.
Vector2 Material::getTextureOffset(std::string_view name) const {
    auto* e = props_.find(name);
    return e ? Vector2(e->st.z, e->st.w) : Vector2(0, 0);
}

Vector2 Material::getTextureScale(std::string_view name) const {
    auto* e = props_.find(name);
    return e ? Vector2(e->st.x, e->st.y) : Vector2(1, 1);
}

bool Material::hasProperty(std::string_view name) const {
    return props_.has(name) || (shader_ && shader_->property(name));
}

void Material::disableKeyword(std::string_view k) {
    // The set's transparent comparison finds a string_view without building a string; erasing by
    // iterator then needs no key.
    auto it = keywords_.find(k);
    if (it != keywords_.end()) keywords_.erase(it);
}

// A queue set on the material wins, even over blending. Otherwise "_Mode" 2 lifts a shader queue
// of 2000 to 3000 but leaves 3100 alone, and "_Mode" 1 keeps the shader's queue.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    if (!shader_) return 2000;
    // A blended surface of a lit shader draws after the opaque world, back to front.
    if (shader_->property("_Mode") && blendsByMode(getFloat("_Mode"))) return std::max(shader_->renderQueue(), 3000);
    return shader_->renderQueue();
}

// Replaces instead of merging, so values set only on this material are lost. Its own render queue
// setting stays, like the shader.
void Material::copyPropertiesFromMaterial(const Material& other) {
    props_ = other.props_;
    keywords_ = other.keywords_;
}

// The pass index is ignored, as passCount() is 1.
bool Material::setPass(int) {
    GL::setMaterial(this);
    return true;
}

}  // namespace engine
