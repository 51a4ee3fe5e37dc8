#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lootmaker::testing {

// A fresh database of the game tables on the sandbox server that scripts/test.sh started, for
// one test. The test runs in a temporary working directory that holds the matching db.ini;
// the shared settings are read from it.
class TestDatabase {
  public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Runs statements apart from the program's connection and its statement log.
    void exec(const std::string& statement);
    void exec_all(const std::vector<std::string>& statements);
    // Rows as text ("NULL" for null), in the server's order.
    std::vector<std::vector<std::string>> rows(const std::string& query);
    // The first column of every row.
    std::vector<std::string> column(const std::string& query);
    long long scalar(const std::string& query);

    // Writes db.ini in the working directory with these lines, CR LF ended.
    void write_db_ini(const std::string& content) const;
    const std::string& name() const { return name_; }
    const std::filesystem::path& directory() const { return directory_; }

    // Connection data of the sandbox server.
    static std::string host();
    static std::string user();
    static std::string password();
    // A connection of the tests' own user to this database (or to none), apart from the
    // program's session.
    std::string connection_string(bool with_database = true) const;

  private:
    std::string name_;
    std::filesystem::path directory_;
    std::filesystem::path previous_directory_;
};

// A user of the sandbox server for one test, named after the test database with a suffix, that
// may do nothing until granted; dropped at scope end.
class TestUser {
  public:
    TestUser(TestDatabase& db, const std::string& suffix, std::string password);
    ~TestUser();
    TestUser(const TestUser&) = delete;
    TestUser& operator=(const TestUser&) = delete;

    const std::string& name() const { return name_; }
    const std::string& password() const { return password_; }
    // 'name'@'%', as GRANT and DROP USER write it.
    std::string account() const;
    // How the program would connect as this user to `database` with `password`.
    std::string connection_string(const std::string& database, const std::string& password) const;

  private:
    TestDatabase& db_;
    std::string name_;
    std::string password_;
};

// The server's general log, which every connection of the server writes into while it is on:
// start empties it and turns it on, stop turns it off and leaves its rows in mysql.general_log.
void start_general_log(TestDatabase& db);
void stop_general_log(TestDatabase& db);

// The program's shared state as at start-up: a fresh session and loot state.
void reset_shared_state();

// Entry rows and loot table links that point at a lootdrop which is not there, and links of the
// repair drop (whose loot tables the repair itself made) that point at a loot table which is
// not there. The generator links its drops to the NPCs' loot tables, which a test world may
// leave out.
long long dangling_rows(TestDatabase& db);
// Drops named like the pattern that are not whole: other than `entries` distinct items, or not
// linked into exactly one loot table.
long long broken_drops(TestDatabase& db, const std::string& name_pattern, int entries);

// Text of a file of the source tree.
std::string source_file(const std::string& relative_path);

}  // namespace lootmaker::testing
