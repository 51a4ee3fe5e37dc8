// db.ini reader: any file gives fields and settings without a crash, a value that the
// connection string quotes cannot break out of its braces, and no valid settings add a key to
// the connection string.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The key=value pairs of a connection string as a driver reads them: a value in braces runs to
// the "}" that is not doubled and may hold ";".
std::vector<std::pair<std::string, std::string>> pairs_of(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t equals = text.find('=', i);
        check(equals != std::string_view::npos);
        std::string key(text.substr(i, equals - i));
        std::string value;
        i = equals + 1;
        if (i < text.size() && text[i] == '{') {
            for (++i;; ++i) {
                check(i < text.size());
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        value += '}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            check(i == text.size() || text[i] == ';');
        } else {
            const std::size_t end = std::min(text.find(';', i), text.size());
            value.assign(text.substr(i, end - i));
            i = end;
        }
        if (i < text.size()) {
            ++i;
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

// Valid settings give exactly the keys of the connection string, each value whole.
void check_keys(const lootmaker::DbSettings& settings) {
    if (!settings.valid()) {
        return;
    }
    const auto pairs = pairs_of(lootmaker::make_connection_string(
        settings.host, settings.database, settings.user, settings.password));
    const std::size_t port = settings.host.find(';');
    std::vector<std::pair<std::string, std::string>> expected = {
        {"DRIVER", "MySQL ODBC 3.51 Driver"}, {"SERVER", settings.host.substr(0, port)}};
    if (port != std::string::npos) {
        const std::string rest = settings.host.substr(port + 1);
        expected.emplace_back(rest.substr(0, 4), rest.substr(5));
    }
    expected.insert(expected.end(), {{"DATABASE", settings.database},
                                     {"UID", settings.user},
                                     {"PWD", settings.password},
                                     {"OPTION", "18475"}});
    check(pairs == expected);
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
    check_keys(settings);

    // The same property for values straight from the input, one per line, so that the fuzzer
    // need not find the keys first.
    lootmaker::DbSettings direct;
    std::string* targets[] = {&direct.host, &direct.user, &direct.password, &direct.database};
    std::size_t start = 0;
    for (std::string* target : targets) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        target->assign(
            text.substr(std::min(start, text.size()), end - std::min(start, text.size())));
        start = end + 1;
    }
    check_keys(direct);
    return 0;
}
