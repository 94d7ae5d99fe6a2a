#pragma once
#include <functional>
#include <string>

// How the input screens reach the menu navigator, which is built apart from them: the game connects
// the slot when it builds its menus (to the navigator's `go`). While nothing is connected a request
// is logged and dropped.
class MenuLinks {
public:
    using GoMenu = std::function<void(const std::string& menu)>;
    // An empty function disconnects.
    static void connect(GoMenu go);
    static bool connected();
    // Switches the visible menu to the named one.
    static void go(const std::string& menu);
};
