#pragma once

namespace engine {

// A component that tells layouts how big its object wants to be. Values below 0 mean "no opinion";
// among several on one object the highest `layoutPriority` with an opinion wins.
class LayoutElementSource {
public:
    virtual ~LayoutElementSource() = default;
    // Called children first, width pass before height pass (a text's height depends on its width).
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

// A component that sets rects: its own (a size fitter) or its children's (a layout group). Called
// parents first, all widths before all heights.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
};

// Lets an object opt out of its parent's layout group.
class LayoutIgnorer {
public:
    virtual ~LayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
