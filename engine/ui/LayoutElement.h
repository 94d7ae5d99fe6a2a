#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// Overrides the sizes its object reports to layouts (-1 leaves a value to the other sources), or takes
// the object out of its parent's layout (`ignoreLayout`).
class LayoutElement : public Cloneable<LayoutElement>, public LayoutElementSource, public LayoutIgnorer {
public:
    const char* typeName() const override { return "LayoutElement"; }

    bool ignoreLayout() const override { return ignore_; }
    void setIgnoreLayout(bool v) { ignore_ = v; }
    float minWidth() const override { return v_[0]; }
    float minHeight() const override { return v_[1]; }
    float preferredWidth() const override { return v_[2]; }
    float preferredHeight() const override { return v_[3]; }
    float flexibleWidth() const override { return v_[4]; }
    float flexibleHeight() const override { return v_[5]; }
    void setMinWidth(float v) { v_[0] = v; }
    void setMinHeight(float v) { v_[1] = v; }
    void setPreferredWidth(float v) { v_[2] = v; }
    void setPreferredHeight(float v) { v_[3] = v; }
    void setFlexibleWidth(float v) { v_[4] = v; }
    void setFlexibleHeight(float v) { v_[5] = v; }
    int layoutPriority() const override { return priority_; }
    void setLayoutPriority(int p) { priority_ = p; }

private:
    bool ignore_ = false;
    float v_[6] = {-1, -1, -1, -1, -1, -1};
    int priority_ = 1;
};

}  // namespace engine
