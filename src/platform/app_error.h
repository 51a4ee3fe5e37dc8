#pragma once

#include <stdexcept>
#include <string>

namespace lootmaker {

// A run-time error of a command: shown by number and description, ends that command only.
class AppError : public std::runtime_error {
  public:
    AppError(long number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}

    long number() const { return number_; }
    const std::string& description() const { return description_; }

  private:
    long number_;
    std::string description_;
};

// One of the deliberate ends of the program: its message is shown, then the program stops.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(std::string message, int exit_status = 1)
        : std::runtime_error(message), message_(std::move(message)), exit_status_(exit_status) {}

    const std::string& message() const { return message_; }
    int exit_status() const { return exit_status_; }

  private:
    std::string message_;
    int exit_status_;
};

// A command that ends before writing anything, for a reason that its message gives; shown as it
// is, after the command's controls are back at rest.
class Refusal : public std::runtime_error {
  public:
    explicit Refusal(std::string message)
        : std::runtime_error(message), message_(std::move(message)) {}

    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

namespace error_numbers {
inline constexpr long overflow = 6;
inline constexpr long invalid_use_of_null = 94;
inline constexpr long no_current_record = 3021;
inline constexpr long object_closed = 3704;
inline constexpr long item_field_not_found = 3265;
}  // namespace error_numbers

[[noreturn]] void throw_overflow();
// The error of a use of a connection or recordset that is not open.
[[noreturn]] void throw_object_closed();

}  // namespace lootmaker
