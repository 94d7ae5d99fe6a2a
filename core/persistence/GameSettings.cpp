/*
 * Derives the first-run quality values from one number, the device's memory in megabytes. awake
 * claims the instance and then fills the store, taking the figure from an installed provider or
 * else from the system. The provider is shared by all threads and guarded by a mutex.
 */
#include "core/persistence/GameSettings.h"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace {
std::mutex gProviderMutex;
GameSettings::MemoryProvider gProvider;
}  // namespace

void GameSettings::setMemoryProvider(MemoryProvider provider) {
    std::lock_guard lock(gProviderMutex);
    gProvider = std::move(provider);
}

int64_t GameSettings::deviceMemoryMegabytes() {
    MemoryProvider provider;
    {
        // Copied out so that the provider runs with the mutex released; one that called
        // setMemoryProvider would otherwise lock it twice.
        std::lock_guard lock(gProviderMutex);
        provider = gProvider;
    }
    return provider ? provider() : systemMemoryMegabytes();
}

int64_t GameSettings::systemMemoryMegabytes() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("MemTotal:")) continue;
        std::istringstream s(line.substr(9));
        s.imbue(std::locale::classic());
        int64_t kb = 0;
        if (s >> kb && kb > 0) return kb / 1024;
        // A MemTotal line without a positive number ends the scan and leaves the answer to
        // sysconf.
        break;
    }
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // Widened before multiplying: 1048576 pages of 4096 bytes overflow a 32-bit long, but give
    // 4096 here.
    if (pages > 0 && pageSize > 0) return static_cast<int64_t>(pages) * pageSize / (1024 * 1024);
    return 0;
}

void GameSettings::awake() {
    claimInstance();
    applyFirstRunDefaults();
}

void GameSettings::onDestroy() { releaseInstance(); }

void GameSettings::applyFirstRunDefaults() {
    if (hasKey("FirstConfig")) return;
    setValue("FirstConfig", true);
    int64_t memory = deviceMemoryMegabytes();
    // 2816 MB gives 0.5, so "QualityLevel" is 1.5 rounded to 2 and "Shadows" is 0. An unknown size
    // (0) clamps to 0, the lowest settings.
    float m = engine::Mathf::clamp01(static_cast<float>(memory - 1536) / 2560.0f);
    engine::Log::info("First run: ", memory, " MB of memory, quality factor ", m);
    setValue("QualityLevel", engine::Mathf::roundToInt(3.0f * m));
    setValue("AA", m >= 0.9f ? 1 : 0);
    setValue("Cars", engine::Mathf::roundToInt(3.0f * m));
    setValue("ResolutionLevel", m <= 0.1f ? 1 : 2);
    setValue("Shadows", m >= 0.75f ? 1 : 0);
    setValue("Mirror", m <= 0.1f ? 0 : 1);
}
