#pragma once

#include <string>

namespace lootmaker {

// Put in force at every opening of the rule window; also the first of the examples.
inline constexpr const char* default_rule = "reqlevel<=10 AND ac<=5";

// The example rules that the examples window shows: sixteen lines, each ended by CR LF.
const std::string& rule_examples();

}  // namespace lootmaker
