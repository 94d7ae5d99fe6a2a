#include "core/components/DeveloperMode.h"

namespace {
DeveloperMode::Source& source() {
    static DeveloperMode::Source s;
    return s;
}
}  // namespace

bool DeveloperMode::isOn() { return source() ? source()() : true; }

void DeveloperMode::connect(Source s) { source() = std::move(s); }
