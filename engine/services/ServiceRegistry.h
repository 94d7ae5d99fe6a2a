#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Runtime.h"

namespace engine {

class AdService;
class AnalyticsService;
class FileDialogService;
class GameServices;

// The services chosen for the running engine in place of the local ones (tests put fakes here).
// Belongs to the runtime, so a new runtime starts with the local services again.
class ServiceRegistry final : public EngineSystem {
public:
    static ServiceRegistry* find();
    static ServiceRegistry& get();

    std::shared_ptr<AdService> ads;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<GameServices> gameServices;
    std::shared_ptr<FileDialogService> fileDialogs;
    std::function<bool(const std::vector<std::string>& argv)> urlLauncher;

    // The service in `slot` when one is set, else the runtime's local implementation `Local`.
    template <class Local, class Service>
    static Service& resolve(std::shared_ptr<Service> ServiceRegistry::*slot) {
        if (auto* r = find(); r && r->*slot) return *(r->*slot);
        return Runtime::current().system<Local>();
    }
};

}  // namespace engine
