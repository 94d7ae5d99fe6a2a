/*
 * Resolves a property name to the channel and component that a clip's curve writes. The names
 * listed in builtIn are tried first, then one process-wide table of registered setters, which a
 * mutex guards. Registration asks builtIn as well, so a custom setter cannot hide a transform
 * property.
 */
#include "engine/anim/AnimationBindings.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    // Setters are kept behind stable pointers: clips resolved earlier hold them.
    std::unordered_map<std::string, std::unique_ptr<AnimationBindings::Setter>> custom;
};

Registry& registry() {
    static Registry r;
    return r;
}

AnimationBindings::Property builtIn(std::string_view name) {
    using C = AnimationBindings::Channel;
    struct Entry {
        std::string_view prefix;
        C channel;
        int components;
    };
    static const Entry entries[] = {{"localPosition.", C::Position, 3},
                                    {"localScale.", C::Scale, 3},
                                    {"localEulerAngles.", C::Euler, 3},
                                    {"localRotation.", C::Rotation, 4}};
    if (name == "active") return {C::Active, 0, nullptr};
    for (const auto& e : entries) {
        if (name.size() != e.prefix.size() + 1 || name.substr(0, e.prefix.size()) != e.prefix) continue;
        size_t c = std::string_view("xyzw").find(name.back());
        // "localPosition.y" gives component 1. "localPosition.w" finds 3, which is not below 3,
        // and a letter outside xyzw gives npos, so both fall through to the empty Property.
        if (c < static_cast<size_t>(e.components)) return {e.channel, static_cast<int>(c), nullptr};
    }
    return {};
}

}  // namespace

bool AnimationBindings::registerProperty(std::string name, Setter setter) {
    if (builtIn(name) || !setter) {
        Log::error("Animation property '", name, "' cannot be registered");
        return false;
    }
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.custom[std::move(name)];
    // Assigning into the existing Setter keeps its address, so a Property found earlier calls the
    // new function.
    if (slot) *slot = std::move(setter);
    else slot = std::make_unique<Setter>(std::move(setter));
    return true;
}

AnimationBindings::Property AnimationBindings::find(std::string_view name) {
    if (auto p = builtIn(name)) return p;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.custom.find(std::string(name));
    if (it == r.custom.end()) return {};
    // The pointer is used after the lock is released; it stays valid because entries are not
    // erased.
    return {Channel::Custom, 0, it->second.get()};
}

}  // namespace engine
