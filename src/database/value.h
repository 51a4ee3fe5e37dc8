#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace lootmaker {

// One field value as the database delivers it.
class Value {
  public:
    Value() = default;
    explicit Value(std::int64_t whole) : data_(whole) {}
    explicit Value(double real) : data_(real) {}
    explicit Value(std::string text) : data_(std::move(text)) {}

    bool is_null() const { return std::holds_alternative<std::monostate>(data_); }
    bool is_whole() const { return std::holds_alternative<std::int64_t>(data_); }

    // The value written as text; a null value is an "Invalid use of Null" error.
    std::string as_text() const;
    // The value as a number: text is read with number_from_text; null is an error.
    double as_number() const;

  private:
    std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

}  // namespace lootmaker
