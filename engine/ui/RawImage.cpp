/*
 * Fills the mesh with one quad over the object's rect, textured through uvRect or solid when no
 * texture is set.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {

void RawImage::populateMesh(UIMesh& mesh) const {
    auto* rt = rectTransform();
    if (!rt) return;
    mesh.texture = texture_.get();
    mesh.solid = !texture_;
    mesh.addQuad(rt->rect(), uvRect, finalColor());
}

}  // namespace engine
