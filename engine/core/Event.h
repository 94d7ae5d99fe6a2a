#pragma once
#include <functional>
#include <vector>

namespace engine {

// A list of listeners (button clicks, toggles, sliders, game events). A listener added or removed
// while the event runs takes effect from the next invoke. Copying an event copies its listeners, so
// a listener that must follow a copied object captures a Ref, not `this`.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
