#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "database/value.h"

namespace lootmaker {

// The fields of one row of a result, by position or by column name (letter case aside).
class Row {
  public:
    Row(const std::vector<std::string>& columns, const std::vector<Value>& values)
        : columns_(columns), values_(values) {}

    Value field(std::size_t index) const;
    Value field(std::string_view name) const;

  private:
    const std::vector<std::string>& columns_;
    const std::vector<Value>& values_;
};

// Gets each row of a result read forward: the row is valid during the call only.
using RowHandler = std::function<void(const Row&)>;

}  // namespace lootmaker
