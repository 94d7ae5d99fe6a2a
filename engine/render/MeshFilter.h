#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. `mesh()` gives this filter its own copy on
// first access, as `materials` does for renderers.
class MeshFilter : public Cloneable<MeshFilter, Component> {
public:
    const char* typeName() const override { return "MeshFilter"; }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = false;
    }
    void setSharedMesh(Mesh* m) { setSharedMesh(m ? m->shared() : nullptr); }
    std::shared_ptr<Mesh> mesh() {
        if (mesh_ && !owned_) {
            mesh_ = std::make_shared<Mesh>(*mesh_);
            owned_ = true;
        }
        if (!mesh_) {
            mesh_ = Mesh::create();
            owned_ = true;
        }
        return mesh_;
    }
    void setMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = true;
    }

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

// A component that supplies the mesh of a MeshRenderer without a MeshFilter (text meshes).
class MeshSource {
public:
    virtual ~MeshSource() = default;
    virtual const Mesh* providedMesh() = 0;
};

}  // namespace engine
