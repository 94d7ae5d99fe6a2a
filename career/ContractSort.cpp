/*
 * Sorts a contract list in ascending order of a 64-bit key, so the nearest or cheapest contract
 * comes first. sort pairs each contract with its key, orders the pairs and writes the contracts
 * back.
 */
#include "career/ContractSort.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ContractSort {

std::int64_t key(const Contract& c, Order order) {
    switch (order) {
        case Order::Distance: {
            // Thousandths of a distance unit; the difference of two products is not transitive in
            // its equality, a key of each is.
            const double d = std::floor(static_cast<double>(c.distance) * 1000.0);
            // Tested before the cast, because converting a double beyond the 64-bit range is
            // undefined. An ordinary distance of 12.3456 becomes 12345.
            if (std::isnan(d) || d >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
            if (d <= -9.0e18) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d);
        }
        case Order::LoadType: return static_cast<std::int64_t>(c.load);
        case Order::Value: return c.price;
    }
    return 0;
}

void sort(std::vector<std::shared_ptr<Contract>>& contracts, Order order) {
    std::vector<std::pair<std::int64_t, std::shared_ptr<Contract>>> keyed;
    keyed.reserve(contracts.size());
    // A null entry gets the largest key and so goes to the back.
    for (auto& c : contracts) keyed.emplace_back(c ? key(*c, order) : std::numeric_limits<std::int64_t>::max(), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) contracts[i] = std::move(keyed[i].second);
}

}  // namespace ContractSort
