#pragma once
// Shop product texts shared by the shop client's tests.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace qtest {

// A variable product that uses every member the product record reads, some it
// does not read, and values of awkward kinds (string ids, nulls, non-objects in
// lists, array meta values with line breaks and characters beyond ASCII).
const std::string& RichProductJSON();

// A small simple product with the given id, SKU and name.
nlohmann::ordered_json SimpleProduct(int64_t id, const std::string& sku, const std::string& name);

}  // namespace qtest
