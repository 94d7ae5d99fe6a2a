#pragma once
#include "tools/mapbuilder/MapLayout.h"

// The career's places on the built-in map: the cargo company sites with their loading stations and
// the transport-company depot, each on a level yard of its own. Kept apart from the layout file so
// the places move with the career's content.
void addCareerPlaces(MapLayout& layout);
