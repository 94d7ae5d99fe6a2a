#pragma once
#include <memory>
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Sprite;

// A sprite (or a plain colour without one) drawn in its rect: stretched, nine-sliced by the sprite's
// border, or filled to `fillAmount` horizontally, vertically or radially (a clock hand sweeping from
// `fillOrigin`: 0 bottom, 1 right, 2 top, 3 left for radial; 0 left/bottom, 1 right/top for the bars).
class Image : public Cloneable<Image, Graphic>, public LayoutElementSource {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const char* typeName() const override { return "Image"; }

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> s);
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // The sprite's size in UI units (pixels at 100 pixels per unit).
    Vector2 nativeSize() const;
    void setNativeSize();

    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredWidth() const override { return nativeSize().x; }
    float preferredHeight() const override { return nativeSize().y; }

    void populateMesh(UIMesh& mesh) const override;

private:
    Rect drawRect() const;
    void addSliced(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const;
    void addFilled(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const;

    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
