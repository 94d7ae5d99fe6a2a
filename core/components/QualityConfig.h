#pragma once
#include <vector>

#include "core/components/QualityConfigLevel.h"

// The quality levels the graphics-quality manager chooses from, lowest first.
struct QualityConfig {
    std::vector<QualityConfigLevel> levels;
};
