// db.ini reader: any file gives fields and settings without a crash, and a value that the
// connection string quotes cannot break out of its braces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/connection_string.h"
#include "database/db_ini.h"
#include "fuzz_check.h"

namespace {

// The braces of odbc_value hold the value whole: it starts with "{", ends with the only
// "}" that is not doubled, and gives the value back when the doubling is undone.
void check_quoting(std::string_view value) {
    const std::string quoted = lootmaker::odbc_value(value);
    if (value.find_first_of(";{}") == std::string_view::npos) {
        check(quoted == value);
        return;
    }
    check(quoted.size() >= 2 && quoted.front() == '{' && quoted.back() == '}');
    std::string back;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        back += quoted[i];
        if (quoted[i] == '}') {
            check(i + 2 < quoted.size() && quoted[i + 1] == '}');
            ++i;
        }
    }
    check(back == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fields = lootmaker::read_ini_fields(text);
    std::size_t characters = 0;
    for (const std::string& field : fields) {
        characters += field.size();
    }
    check(characters <= size);
    check(fields.size() <= size + 1);

    const lootmaker::DbSettings settings = lootmaker::parse_db_ini(text);
    check(settings.host.size() <= size && settings.password.size() <= size);
    check_quoting(settings.user);
    check_quoting(settings.password);
    check_quoting(text.substr(0, 256));
    lootmaker::make_connection_string(settings.host, settings.database, settings.user,
                                      settings.password);
    return 0;
}
