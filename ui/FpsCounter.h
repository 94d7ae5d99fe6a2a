#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class Text;
}

// The developer overlay line: frames in the last second of real time, the screen mode, the heap in
// use and whether the game's time stands still. Shown only in developer mode.
class FpsCounter : public engine::Cloneable<FpsCounter>, public engine::SingleInstance<FpsCounter> {
public:
    const char* typeName() const override { return "FpsCounter"; }

    engine::Ref<engine::Text> text;

    // "HACK version! " + "W x H @ RHz" + " FPS: " + frames + " Mem: " + used + "mb / " + total + "mb", and
    // " !STOPPED!" while the time scale is 0; heap sizes in millions of bytes.
    static std::string overlayText(int frames);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    int frames_ = 0;
    double windowStart_ = 0.0;
};
