#pragma once
#include <functional>

namespace engine {

// Where the window's event pump hands each native event (an SDL_Event) to the facilities that read
// them (input devices, the UI's text entry). Kept opaque here so the core needs no SDL.
class PlatformEvents {
public:
    using Handler = std::function<void(const void* nativeEvent)>;
    static int addHandler(Handler handler);
    static void removeHandler(int id);
    static void dispatch(const void* nativeEvent);
};

}  // namespace engine
