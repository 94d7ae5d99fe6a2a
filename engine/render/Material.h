#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/PropertySheet.h"

namespace engine {

class Shader;
class Texture;

// A shader plus typed values ("_Color", "_MainTex", ...) and keywords. Copying makes an independent
// material with the same values (a renderer's instance materials are such copies).
class Material : public Object, public std::enable_shared_from_this<Material> {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material& other);
    // Unknown shader names fall back to "Hidden/InternalError" (drawn magenta) with a log line.
    static std::shared_ptr<Material> create(std::string_view shaderName);
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Material> create(const Material& other);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader);

    void setFloat(std::string_view name, float v) { props_.setFloat(name, v); }
    void setInt(std::string_view name, int v) { props_.setInt(name, v); }
    void setColor(std::string_view name, Color c) { props_.setColor(name, c); }
    void setVector(std::string_view name, Vector4 v) { props_.setVector(name, v); }
    void setMatrix(std::string_view name, const Matrix4x4& m) { props_.setMatrix(name, m); }
    void setTexture(std::string_view name, std::shared_ptr<Texture> t) { props_.setTexture(name, std::move(t)); }
    // For textures held elsewhere by shared ownership (resources, create()); others are refused.
    void setTexture(std::string_view name, Texture* t);
    void setTextureOffset(std::string_view name, Vector2 o) { props_.setTextureOffset(name, o); }
    void setTextureScale(std::string_view name, Vector2 s) { props_.setTextureScale(name, s); }

    // Unset properties read the shader's default (0, black, identity or none).
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const { return int(getFloat(name)); }
    Color getColor(std::string_view name) const;
    Vector4 getVector(std::string_view name) const;
    Matrix4x4 getMatrix(std::string_view name) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    Vector2 getTextureOffset(std::string_view name) const;
    Vector2 getTextureScale(std::string_view name) const;
    // Set on the material or declared by its shader.
    bool hasProperty(std::string_view name) const;

    // "_Color" and "_MainTex".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vector2 o) { setTextureOffset("_MainTex", o); }
    Vector2 mainTextureScale() const { return getTextureScale("_MainTex"); }
    void setMainTextureScale(Vector2 s) { setTextureScale("_MainTex", s); }

    void enableKeyword(std::string_view k) { keywords_.insert(std::string(k)); }
    void disableKeyword(std::string_view k);
    bool isKeywordEnabled(std::string_view k) const { return keywords_.count(k) > 0; }
    std::vector<std::string> shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

    // -1 (the default) means the shader's queue (the transparent queue for a blending "_Mode").
    int renderQueue() const;
    // Lit shaders that declare "_Mode": 0 opaque, 1 cut-out, 2 fade, 3 transparent. Fade and
    // transparent blend by alpha without writing depth.
    static bool blendsByMode(float mode) { return mode >= 1.5f; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    // Copies every value and keyword of another material (the shader stays).
    void copyPropertiesFromMaterial(const Material& other);
    const PropertySheet& properties() const { return props_; }
    int passCount() const { return 1; }
    // Makes this the material of the immediate-mode drawing that follows (GL::begin ... GL::end).
    bool setPass(int pass = 0);

    std::shared_ptr<Material> shared() { return weak_from_this().lock(); }

private:
    std::shared_ptr<Shader> shader_;
    PropertySheet props_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

// Per-renderer values that override its materials' without copying them.
class MaterialPropertyBlock {
public:
    void setFloat(std::string_view n, float v) { sheet_.setFloat(n, v); }
    void setColor(std::string_view n, Color c) { sheet_.setColor(n, c); }
    void setVector(std::string_view n, Vector4 v) { sheet_.setVector(n, v); }
    void setMatrix(std::string_view n, const Matrix4x4& m) { sheet_.setMatrix(n, m); }
    void setTexture(std::string_view n, std::shared_ptr<Texture> t) { sheet_.setTexture(n, std::move(t)); }
    float getFloat(std::string_view n) const {
        auto* e = sheet_.find(n);
        return e ? e->v.x : 0.0f;
    }
    Color getColor(std::string_view n) const {
        auto* e = sheet_.find(n);
        return e ? Color(e->v.x, e->v.y, e->v.z, e->v.w) : Color::clear();
    }
    void clear() { sheet_.clear(); }
    bool isEmpty() const { return sheet_.empty(); }
    const PropertySheet& sheet() const { return sheet_; }

private:
    PropertySheet sheet_;
};

}  // namespace engine
