#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Components of a renderer's object that implement this hear, for every camera about to draw the
// renderer, which camera it is (reflection surfaces set their matrices there).
class RenderObjectListener {
public:
    virtual ~RenderObjectListener() = default;
    virtual void onWillRenderObject(Camera* camera) = 0;
};

// Base of everything drawn in the world: materials (shared, or this renderer's own copies made on first
// access to `materials`), shadow flags, a property block, world bounds. Renderers join the drawing
// while enabled and active.
class Renderer : public Behaviour {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    void setSharedMaterial(Material* m);
    // This renderer's own copies ("<name> (Instance)"), made on first access.
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    void setMaterials(std::vector<std::shared_ptr<Material>> m);
    void setMaterial(std::shared_ptr<Material> m) { setMaterials({std::move(m)}); }

    ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
    void setShadowCastingMode(ShadowCastingMode m) { shadowCasting_ = m; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool r) { receiveShadows_ = r; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int o) { sortingOrder_ = o; }

    void setPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }
    bool hasPropertyBlock() const { return !block_.isEmpty(); }

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    // Drawn by some camera in the last frame.
    bool isVisible() const { return visibleFrame_ > 0 && visibleFrame_ >= lastFrameCounter(); }

    // Before each camera draws this renderer (after the listeners on its object).
    Event<Camera*> willRenderObject;

    // The draws of this renderer for one camera pass.
    virtual void collect(const RenderContext& ctx, std::vector<RenderItem>& out) = 0;
    // Called by the pipeline just before `collect` when the renderer is going to be drawn.
    void notifyWillRender(Camera* camera);
    void markVisible(int frame) { visibleFrame_ = frame; }

    // Place in the render system's list, and LOD bookkeeping of the current camera pass.
    int registryIndex = -1;
    int lodPass = -1;
    bool lodVisible = true;

protected:
    void onEnable() override;
    void onDisable() override;
    void addItemsForMesh(const Mesh* mesh, const Matrix4x4& model, const RenderContext& ctx,
                         std::vector<RenderItem>& out);

private:
    static int lastFrameCounter();
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    int sortingOrder_ = 0;
    MaterialPropertyBlock block_;
    int visibleFrame_ = 0;
};

}  // namespace engine
