/*
 * Manages a renderer's materials, its place in the RenderSystem and the draw items it produces.
 * Two parallel lists drive the materials: materials_ holds the pointers and owned_ tells which of
 * them are private to this renderer, so both must change together. Shared setters clear the flags,
 * and materials() clones whatever is not yet owned. Enabling registers the renderer, and both
 * disabling and destruction unregister it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// The new renderer owns none of its materials, even those that were private copies in the source,
// so its first materials() call clones them again. Registry index, visibility and event listeners
// start at their defaults, not at the source's values.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), materials_(other.materials_), owned_(other.materials_.size(), false),
      shadowCasting_(other.shadowCasting_), receiveShadows_(other.receiveShadows_), sortingOrder_(other.sortingOrder_),
      block_(other.block_) {}

Renderer::~Renderer() {
    // A renderer may be destroyed when no Runtime exists any more, hence the lookup that can
    // return null.
    if (Runtime* rt = Runtime::currentOrNull())
        if (auto* rs = rt->findSystem<RenderSystem>()) rs->unregisterRenderer(this);
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    owned_.assign(materials_.size(), false);
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void Renderer::setSharedMaterial(Material* m) { setSharedMaterial(m ? m->shared() : nullptr); }

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    owned_.resize(materials_.size(), false);
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (owned_[i] || !materials_[i]) continue;
        auto copy = Material::create(*materials_[i]);
        std::string n = materials_[i]->name();
        // The suffix is added once: "Rock" becomes "Rock (Instance)", and a clone of that keeps
        // the name.
        copy->setName(n.find("(Instance)") == std::string::npos ? n + " (Instance)" : n);
        materials_[i] = std::move(copy);
        owned_[i] = true;
    }
    return materials_;
}

std::shared_ptr<Material> Renderer::material() {
    auto& m = materials();
    return m.empty() ? nullptr : m[0];
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    // Materials passed in here count as owned, so materials() returns them without cloning.
    owned_.assign(materials_.size(), true);
}

void Renderer::notifyWillRender(Camera* camera) {
    if (GameObject* g = gameObject())
        for (auto& c : g->components())
            if (auto* l = dynamic_cast<RenderObjectListener*>(c.get())) {
                auto* b = c->asBehaviour();
                // A listener that is not a Behaviour has no enabled state and is always called.
                if (!b || b->isActiveAndEnabled()) l->onWillRenderObject(camera);
            }
    if (willRenderObject.listenerCount() > 0) willRenderObject.invoke(camera);
}

void Renderer::onEnable() { Runtime::current().system<RenderSystem>().registerRenderer(this); }

void Renderer::onDisable() {
    if (auto* rs = Runtime::current().findSystem<RenderSystem>()) rs->unregisterRenderer(this);
}

int Renderer::lastFrameCounter() { return Time::frameCount(); }

void Renderer::addItemsForMesh(const Mesh* mesh, const Matrix4x4& model, const RenderContext& ctx,
                               std::vector<RenderItem>& out) {
    if (!mesh || mesh->vertexCount() == 0 || materials_.empty()) return;
    int subs = mesh->subMeshCount();
    if (subs == 0) return;
    Vector3 centre = model.multiplyPoint3x4(mesh->bounds().center);
    // This is depth along the view direction, not straight-line distance: with the camera at the
    // origin facing +z, a centre at (3, 0, 4) gives 4, not 5.
    float dist = Vector3::dot(centre - ctx.cameraPosition, ctx.cameraForward);
    for (size_t i = 0; i < materials_.size(); ++i) {
        const Material* m = materials_[i].get();
        if (!m) continue;
        RenderItem it;
        it.mesh = mesh;
        // Surplus materials draw the last submesh again: three materials on two submeshes give
        // submeshes 0, 1, 1. With fewer materials than submeshes, the rest are not drawn.
        it.submesh = int(i) < subs ? int(i) : subs - 1;
        it.material = m;
        // The item points into this renderer's own block, so it must not outlive the renderer.
        it.block = block_.isEmpty() ? nullptr : &block_.sheet();
        it.model = model;
        it.queue = m->renderQueue();
        it.distance = dist;
        it.owner = this;
        it.layer = gameObject() ? gameObject()->layer() : 0;
        out.push_back(it);
    }
}

}  // namespace engine
