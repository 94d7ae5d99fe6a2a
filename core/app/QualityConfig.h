#pragma once
#include <vector>

#include "environment/QualityConfigLevel.h"

// The quality levels the graphics-quality manager chooses from, lowest first.
struct QualityConfig {
    std::vector<QualityConfigLevel> levels;
};
