/*
 * Reads db.ini into the shared session settings. The file is first split into comma- or
 * line-separated fields, and each field is then matched by its key prefix. A missing file or a
 * missing required value leaves the settings invalid, and read_db_ini throws after copying them.
 * host_is_plain and valid together keep any value from adding a key to the connection string.
 */
#include "database/db_ini.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "database/db_session.h"
#include "platform/app_error.h"

namespace lootmaker {

bool host_is_plain(std::string_view host) {
    const std::size_t end = host.find(';');
    const std::string_view server = host.substr(0, end);
    // The three-character view includes the NUL, which a plain literal would drop.
    if (server.empty() || server.find_first_of(std::string_view("{}\0", 3)) != server.npos) {
        return false;
    }
    if (end == std::string_view::npos) {
        return true;
    }
    const std::string_view rest = host.substr(end + 1);
    constexpr std::string_view key = "PORT=";
    // After "PORT=" there must be one to five characters. "db;PORT=3306" passes, while "db;PORT="
    // and "db;PORT=123456" fail.
    if (rest.size() <= key.size() || rest.size() > key.size() + 5) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The key matches in any case, so "db;port=3306" passes too.
        if (std::toupper(static_cast<unsigned char>(rest[i])) != key[i]) {
            return false;
        }
    }
    return std::all_of(rest.begin() + key.size(), rest.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool DbSettings::valid() const {
    // The connection string goes to the driver null-terminated: a NUL would cut it short.
    const auto whole = [](const std::string& value) {
        return value.find('\0') == std::string::npos;
    };
    // The user may be empty; only host, password and database are required.
    return !host.empty() && !password.empty() && !database.empty() && host_is_plain(host) &&
           whole(user) && whole(password) && whole(database);
}

std::vector<std::string> read_ini_fields(std::string_view content) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = content.size();
    // Steps over one line end, whether CRLF, a lone CR or a lone LF.
    auto skip_line_end = [&] {
        if (i < n && content[i] == '\r') {
            ++i;
            if (i < n && content[i] == '\n') {
                ++i;
            }
        } else if (i < n && content[i] == '\n') {
            ++i;
        }
    };
    while (i < n) {
        // Leading blanks are dropped, but an unquoted field keeps its trailing ones: "host=a "
        // keeps the space.
        while (i < n && (content[i] == ' ' || content[i] == '\t')) {
            ++i;
        }
        std::string field;
        if (i < n && content[i] == '"') {
            const std::size_t close = content.find('"', i + 1);
            // An unclosed quote takes the rest of the content as the field.
            const std::size_t end = close == std::string_view::npos ? n : close;
            field.assign(content.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? n : close + 1;
            // Text after the closing quote up to the field's end is ignored.
            while (i < n && content[i] != ',' && content[i] != '\r' && content[i] != '\n') {
                ++i;
            }
        } else {
            const std::size_t start = i;
            while (i < n && content[i] != ',' && content[i] != '\r' && content[i] != '\n') {
                ++i;
            }
            field.assign(content.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        // Example: x, "a,b" z then CRLF then y gives the fields x, a,b and y. The text after the
        // closing quote is dropped.
        if (i < n && content[i] == ',') {
            ++i;
            // A comma at the very end yields a final empty field, so "a," gives two fields. A
            // trailing line end adds none, so "a\n" gives one.
            if (i == n) {
                fields.emplace_back();
            }
        } else {
            // An empty line still gives an empty field, which apply_ini_field matches against no
            // key.
            skip_line_end();
        }
    }
    return fields;
}

void apply_ini_field(std::string_view field, DbSettings& settings) {
    auto take = [&](std::string_view key, std::string& target) {
        // Prefixes match case-sensitively, so "Host=" sets nothing.
        if (field.substr(0, key.size()) == key) {
            target.assign(field.substr(key.size()));
            return true;
        }
        return false;
    };
    take("host=", settings.host);
    take("user=", settings.user);
    take("password=", settings.password);
    take("database=", settings.database);
    if (take("game_folder=", settings.game_folder)) {
        // A backslash is appended even when the value is empty, so "game_folder=" gives a lone
        // backslash.
        settings.game_folder += '\\';
    }
}

DbSettings parse_db_ini(std::string_view content) {
    DbSettings settings;
    for (const std::string& field : read_ini_fields(content)) {
        apply_ini_field(field, settings);
    }
    return settings;
}

void read_db_ini() {
    std::string content;
    // Binary mode keeps the carriage returns, which read_ini_fields handles itself.
    std::ifstream file("db.ini", std::ios::binary);
    // A missing file leaves the content empty, so every setting is empty and valid() fails below.
    if (file) {
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const DbSettings settings = parse_db_ini(content);
    // The session takes the values before the check, so it holds what was read even when the throw
    // follows.
    session.host = settings.host;
    session.user = settings.user;
    session.password = settings.password;
    session.database = settings.database;
    session.game_folder = settings.game_folder;
    if (!settings.valid()) {
        throw FatalError(db_ini_invalid_message);
    }
}

}  // namespace lootmaker
