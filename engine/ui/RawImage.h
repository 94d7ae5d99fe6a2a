#pragma once
#include <memory>
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Texture;

// A whole texture (a picture, a render texture a camera draws into) shown through `uvRect`.
class RawImage : public Cloneable<RawImage, Graphic> {
public:
    const char* typeName() const override { return "RawImage"; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    Rect uvRect{0, 0, 1, 1};

    void populateMesh(UIMesh& mesh) const override;

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
