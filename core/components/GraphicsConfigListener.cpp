/*
 * Holds the enabled listeners in one function-local static vector, edited only through listen().
 */
#include "core/components/GraphicsConfigListener.h"

#include <algorithm>

namespace {
std::vector<GraphicsConfigListener*>& list() {
    static std::vector<GraphicsConfigListener*> l;
    return l;
}
}  // namespace

GraphicsConfigListener::~GraphicsConfigListener() { listen(false); }

void GraphicsConfigListener::listen(bool on) {
    auto& l = list();
    auto it = std::find(l.begin(), l.end(), this);
    // Both tests make repeated calls harmless: a listener is never listed twice, and removing an
    // absent one does nothing.
    if (on && it == l.end()) l.push_back(this);
    if (!on && it != l.end()) l.erase(it);
}

const std::vector<GraphicsConfigListener*>& GraphicsConfigListener::listeners() { return list(); }
