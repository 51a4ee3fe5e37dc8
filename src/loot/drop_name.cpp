#include "loot/drop_name.h"

namespace lootmaker {

std::string level_range(const std::string& low, const std::string& high) {
    return low + "-" + high;
}

std::string generated_drop_name(const std::string& range, const std::string& category_name) {
    return "lvl_" + range + "_CUSTOM_" + category_name;
}

std::string generated_drops_pattern(const std::string& range) {
    // Backslash is the server's default LIKE escape; inside a literal "\_" stays "\_".
    return "lvl\\_" + range + "\\_CUSTOM\\_%";
}

}  // namespace lootmaker
