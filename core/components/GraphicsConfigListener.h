#pragma once
#include <vector>

// Quality-dependent parts hear three steps from the quality manager: the start of a frame (capture
// what to work from), a level put in force for the camera about to render, and the end of the main
// camera's render (restore what the level changed). Listeners are in the list while enabled: they
// call `listen(true)` from onEnable and `listen(false)` from onDisable. Frame thread.
class GraphicsConfigListener {
public:
    virtual ~GraphicsConfigListener();
    virtual void onRenderDone() {}
    virtual void onFrame() {}
    virtual void onConfigApplied() {}

    void listen(bool on);
    // The listeners in registration order (the quality manager iterates a copy).
    static const std::vector<GraphicsConfigListener*>& listeners();
};
