/*
 * Stores shader values by name, one entry per name, with the last setter deciding the entry's
 * type. The setters go through one private function that finds or creates the entry; readers look
 * it up and check its type themselves. Texture, scale and offset share an entry but are set apart,
 * in any order.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture;

enum class ShaderPropertyType { Float, Int, Color, Vector, Matrix, Texture };

struct ShaderValue {
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 v;                       // float and int in x, colours as rgba
    Matrix4x4 m;
    std::shared_ptr<Texture> tex;    // null: the next level's texture (this level may still hold the tiling)
    Vector4 st{1, 1, 0, 0};          // texture scale (xy) and offset (zw)
    bool hasTexture = false;
};

// Named shader values: what a material, a property block and the global shader state hold.
class PropertySheet {
public:
    void setFloat(std::string_view name, float v) { put(name, ShaderPropertyType::Float).v = {v, 0, 0, 0}; }
    // Kept as a float, which holds whole numbers exactly up to 2^24.
    void setInt(std::string_view name, int v) { put(name, ShaderPropertyType::Int).v = {float(v), 0, 0, 0}; }
    void setColor(std::string_view name, Color c) { put(name, ShaderPropertyType::Color).v = {c.r, c.g, c.b, c.a}; }
    void setVector(std::string_view name, Vector4 v) { put(name, ShaderPropertyType::Vector).v = v; }
    void setMatrix(std::string_view name, const Matrix4x4& m) { put(name, ShaderPropertyType::Matrix).m = m; }
    // A null texture still sets hasTexture, which tells such an entry from one that holds only
    // tiling.
    void setTexture(std::string_view name, std::shared_ptr<Texture> t) {
        auto& e = put(name, ShaderPropertyType::Texture);
        e.tex = std::move(t);
        e.hasTexture = true;
    }
    void setTextureScale(std::string_view name, Vector2 s) {
        auto& e = put(name, ShaderPropertyType::Texture);
        e.st.x = s.x;
        e.st.y = s.y;
    }
    void setTextureOffset(std::string_view name, Vector2 o) {
        auto& e = put(name, ShaderPropertyType::Texture);
        e.st.z = o.x;
        e.st.w = o.y;
    }

    // The pointer survives the adding of other names, but not the removal of this one or a clear.
    const ShaderValue* find(std::string_view name) const {
        auto it = values_.find(std::string(name));
        return it == values_.end() ? nullptr : &it->second;
    }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    void remove(std::string_view name) { values_.erase(std::string(name)); }
    void clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }
    const std::unordered_map<std::string, ShaderValue>& values() const { return values_; }

private:
    // A switch to Texture wipes the old number, so a former colour does not linger in v. A switch
    // the other way leaves texture and tiling in place.
    ShaderValue& put(std::string_view name, ShaderPropertyType type) {
        auto& e = values_[std::string(name)];
        if (e.type != type && type == ShaderPropertyType::Texture) e.v = {};
        e.type = type;
        return e;
    }
    std::unordered_map<std::string, ShaderValue> values_;
};

}  // namespace engine
