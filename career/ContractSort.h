#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "career/Contract.h"

// Orders of the contract lists. Each sorts on a key read once per contract, so the comparison is a
// strict weak order whatever the values (distances closer than a metre's thousandth share one key,
// a distance that is not a number sorts last); contracts of equal key keep their order.
namespace ContractSort {

enum class Order { Distance, LoadType, Value };

// The key a contract sorts by in that order.
std::int64_t key(const Contract& c, Order order);
void sort(std::vector<std::shared_ptr<Contract>>& contracts, Order order);

}  // namespace ContractSort
