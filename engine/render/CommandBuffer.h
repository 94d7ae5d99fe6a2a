/*
 * Stores clear and draw requests as a plain list in call order, which commands() exposes for
 * reading; nothing is drawn here.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Material;
class Mesh;

// Drawing recorded once and replayed at a step of a camera's render (Camera::addCommandBuffer).
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = "") : name_(std::move(name)) {}
    void clearRenderTarget(bool clearDepth, bool clearColor, Color background) {
        // Values are given by position, so they must follow the field order of Command, as in
        // drawMesh.
        commands_.push_back({Kind::Clear, clearDepth, clearColor, background, nullptr, {}, nullptr, 0});
    }
    void drawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material, int submesh = 0) {
        // Keeps shared ownership of the mesh and material and its own copy of the matrix, so the
        // caller may let go of all three after recording.
        commands_.push_back({Kind::Draw, false, false, {}, std::move(mesh), matrix, std::move(material), submesh});
    }
    void clear() { commands_.clear(); }
    const std::string& name() const { return name_; }

    enum class Kind { Clear, Draw };
    struct Command {
        Kind kind;
        bool clearDepth;
        bool clearColor;
        Color background;
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 matrix;
        std::shared_ptr<Material> material;
        int submesh;
    };
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::string name_;
    std::vector<Command> commands_;
};

}  // namespace engine
