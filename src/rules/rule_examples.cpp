#include "rules/rule_examples.h"

#include <array>

namespace lootmaker {

namespace {

// One entry per line; empty lines separate the examples, and lines 5 and 6 are one example.
constexpr std::array<const char*, 16> example_lines = {
    default_rule,
    "",
    "aint>=1 AND aint<=10",
    "",
    "aint>=1 AND aint<=10 OR ",
    "awis>=1 AND awis<=10",
    "",
    "reqlevel<=10 AND damage<=5",
    "",
    "name like 'obsidian%' OR ac>=15 AND ac<=20",
    "",
    "name like 'banded%' OR",
    "",
    "name like 'mesh%' OR",
    "",
    "name like 'bronze%'",
};

std::string join_lines() {
    std::string text;
    for (const char* line : example_lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace

const std::string& rule_examples() {
    static const std::string text = join_lines();
    return text;
}

}  // namespace lootmaker
