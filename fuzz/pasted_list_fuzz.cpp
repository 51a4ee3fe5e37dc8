// Pasted item lists: any text gives one value per entry, each the number that its entry
// holds after its first TAB (or the entry's own), without a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "custom_list/pasted_item_list.h"
#include "fuzz_check.h"
#include "platform/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto values = lootmaker::read_pasted_item_list(text);
    check(values.size() == lootmaker::pasted_entry_count(text));

    // The last entry, read on its own, gives the last value.
    if (!values.empty()) {
        const std::size_t cut = text.rfind('\r');
        std::string_view last = cut == std::string_view::npos ? text : text.substr(cut + 1);
        const std::size_t tab = last.find('\t');
        if (tab != std::string_view::npos) {
            last = last.substr(tab + 1);
        }
        const double expected = lootmaker::number_from_text(last);
        check(values.back() == expected ||
              (values.back() != values.back() && expected != expected));
    }
    return 0;
}
