#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// Sizes its own rect to what its layout sources ask (a text's preferred size, a group's total).
class ContentSizeFitter : public Cloneable<ContentSizeFitter>, public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    const char* typeName() const override { return "ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void setLayoutHorizontal() override { fit(0); }
    void setLayoutVertical() override { fit(1); }

private:
    void fit(int axis);
};

}  // namespace engine
