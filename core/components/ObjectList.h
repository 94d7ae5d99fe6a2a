#pragma once
#include <sstream>
#include <string>
#include <vector>

// A list of items that prints itself for logs: each item's text followed by a blank, then
// "count = " and the number of items. T needs a stream output operator.
template <class T>
struct ObjectList {
    std::vector<T> items;

    std::string toString() const {
        std::ostringstream s;
        for (const T& item : items) s << item << ' ';
        s << "count = " << items.size();
        return s.str();
    }
};
