/*
 * Holds one set of map slots, built on first use; reset empties them.
 */
#include "roads/GpsMapServices.h"

GpsMapServices& GpsMapServices::get() {
    static GpsMapServices s;
    return s;
}

void GpsMapServices::reset() { get() = GpsMapServices(); }
