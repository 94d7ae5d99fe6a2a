/*
 * Moves mesh data between a mesh filter and arrays held in the component, with the serialized flag
 * choosing the direction. When it is set, waking builds a new mesh and gives it to the filter;
 * when it is not, starting fills the arrays from the filter's mesh and sets it.
 */
#include "world/objects/SerializedMesh.h"

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

void SerializedMesh::capture() {
    auto* filter = getComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh) return;
    uv = mesh->uvs(0);
    uv2 = mesh->uvs(1);
    uv3 = mesh->uvs(2);
    uv4 = mesh->uvs(3);
    verticies = mesh->vertices();
    normals = mesh->normals();
    colors = mesh->colors();
    tangents = mesh->tangents();
    // The loop below appends, so a second capture would otherwise add the submeshes again behind
    // the old ones.
    submeshes.clear();
    for (int i = 0; i < mesh->subMeshCount(); ++i) {
        const auto& t = mesh->triangles(i);
        submeshes.emplace_back(std::vector<int32_t>(t.begin(), t.end()));
    }
    serialized = true;
}

std::shared_ptr<engine::Mesh> SerializedMesh::buildMesh() const {
    auto mesh = engine::Mesh::create(gameObject() ? gameObject()->name() : std::string("Mesh"));
    mesh->setVertices(verticies);
    mesh->setNormals(normals);
    mesh->setUVs(0, uv);
    mesh->setUVs(1, uv2);
    mesh->setUVs(2, uv3);
    mesh->setUVs(3, uv4);
    mesh->setColors(colors);
    mesh->setTangents(tangents);
    // The submesh count comes before the triangles, so that each index passed to setTriangles
    // names an existing submesh.
    mesh->setSubMeshCount(static_cast<int>(submeshes.size()));
    for (std::size_t i = 0; i < submeshes.size(); ++i) mesh->setTriangles(submeshes[i].triangles, static_cast<int>(i), false);
    mesh->recalculateBounds();
    return mesh;
}

void SerializedMesh::awake() {
    if (!serialized) return;
    if (auto* filter = getComponent<engine::MeshFilter>()) filter->setSharedMesh(buildMesh());
}

void SerializedMesh::start() {
    // Arrays that are already captured are kept, even if the filter's mesh has changed since.
    if (!serialized) capture();
}
