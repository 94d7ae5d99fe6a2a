#pragma once

namespace engine {

class Canvas;

// The screens the platform services need drawn (the local advert screen, the file dialog), on a canvas
// above every other, kept across scene loads, with an event system when the scene has none. The game
// installs them once at start; installing again returns the same canvas.
class PlatformScreens {
public:
    static Canvas* install();
    static constexpr int kSortingOrder = 30000;
};

}  // namespace engine
