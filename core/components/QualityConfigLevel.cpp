/*
 * Keeps the level in one static that setConfig overwrites in place, so references from config()
 * see the change.
 */
#include "core/components/QualityConfigLevel.h"

namespace {
QualityConfigLevel& current() {
    static QualityConfigLevel level;
    return level;
}
}  // namespace

const QualityConfigLevel& QualityLevels::config() { return current(); }

void QualityLevels::setConfig(const QualityConfigLevel& level) { current() = level; }
