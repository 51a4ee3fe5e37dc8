#pragma once

// What a generated drop is called, and the pattern that finds the drops of a level range.

#include <string>

namespace lootmaker {

// "01-10": a level range as the level list writes it.
std::string level_range(const std::string& low, const std::string& high);

// "lvl_" + range + "_CUSTOM_" + the name of the drop's category.
std::string generated_drop_name(const std::string& range, const std::string& category_name);

// A LIKE pattern for every generated drop of the range, whatever its category, with the
// underscores of the name taken literally.
std::string generated_drops_pattern(const std::string& range);

}  // namespace lootmaker
