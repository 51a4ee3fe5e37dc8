#include "database/db_ini.h"

#include <fstream>
#include <iterator>

#include "database/db_session.h"
#include "platform/app_error.h"

namespace lootmaker {

std::vector<std::string> read_ini_fields(std::string_view content) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = content.size();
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
        while (i < n && (content[i] == ' ' || content[i] == '\t')) {
            ++i;
        }
        std::string field;
        if (i < n && content[i] == '"') {
            const std::size_t close = content.find('"', i + 1);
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
        if (i < n && content[i] == ',') {
            ++i;
            if (i == n) {
                fields.emplace_back();
            }
        } else {
            skip_line_end();
        }
    }
    return fields;
}

void apply_ini_field(std::string_view field, DbSettings& settings) {
    auto take = [&](std::string_view key, std::string& target) {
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
    std::ifstream file("db.ini", std::ios::binary);
    if (file) {
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    const DbSettings settings = parse_db_ini(content);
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
