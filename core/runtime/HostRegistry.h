#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/EngineSystem.h"
#include "engine/core/Runtime.h"

// The seams through which a lower floor calls a higher one. Each seam is an interface ("host")
// declared by the folder that needs it (`VehicleHost`, `FleetHost`, `ProfileHost`, ...), implemented
// by the owner of the real thing and installed once by the composition root (app/). The registry
// belongs to the running engine, like the engine's service registry: a runtime where nothing was
// installed answers every call with the interface's null object (`Host::Null`), which is what unit
// tests of a lower floor run against. Frame thread only, unless a host says otherwise.
class HostRegistry final : public engine::EngineSystem {
public:
    // Installs `host` for its interface; a later install replaces it (a test's own fake).
    template <class Host>
    static void install(std::shared_ptr<Host> host) {
        HostRegistry& r = engine::Runtime::current().system<HostRegistry>();
        r.hosts_[std::type_index(typeid(Host))] = std::move(host);
    }

    // The installed host, else the interface's null object.
    template <class Host>
    static Host& get() {
        if (Host* h = find<Host>()) return *h;
        static typename Host::Null fallback;
        return fallback;
    }

    template <class Host>
    static bool installed() {
        return find<Host>() != nullptr;
    }

    template <class Host>
    static Host* find() {
        engine::Runtime* rt = engine::Runtime::currentOrNull();
        HostRegistry* r = rt ? rt->findSystem<HostRegistry>() : nullptr;
        if (!r) return nullptr;
        auto it = r->hosts_.find(std::type_index(typeid(Host)));
        return it == r->hosts_.end() ? nullptr : static_cast<Host*>(it->second.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> hosts_;
};

// The host for `Host`: shorthand for HostRegistry::get.
template <class Host>
Host& host() {
    return HostRegistry::get<Host>();
}
