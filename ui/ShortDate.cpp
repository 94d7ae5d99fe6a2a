/*
 * Cuts the formatted date down to its first ten characters.
 */
#include "ui/ShortDate.h"

#include "world/mapfile/MapInfo.h"

std::string shortDate(std::chrono::system_clock::time_point t) { return MapInfo::formatDate(t).substr(0, 10); }
