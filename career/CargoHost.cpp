/*
 * Searches a set's load list; an empty list accepts no load.
 */
#include "career/CargoHost.h"

#include <algorithm>

bool CargoHost::SetInfo::acceptsLoad(LoadType load) const {
    return std::find(compatibleLoads.begin(), compatibleLoads.end(), load) != compatibleLoads.end();
}
