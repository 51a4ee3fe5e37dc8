/*
 * Builds each test's sandbox: a uniquely named database on the server named by environment
 * variables, loaded from sql/schema.sql, and a temporary working directory holding a db.ini that
 * points at it, from which the program's settings are then read. Admin work goes through its own
 * short-lived ODBC connections with the statement observer silenced, so a StatementLog records
 * only the program's statements. Destruction resets shared state, drains the connection pool,
 * restores the working directory and drops the database. Helpers for users, the server's general
 * log and integrity counts build on this.
 */
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "database/connection_string.h"
#include "database/db_connection.h"
#include "database/db_ini.h"
#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_state.h"
#include "platform/random.h"

namespace lootmaker::testing {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        // A missing variable records a non-fatal failure and yields an empty string, so the caller
        // goes on with an empty value.
        ADD_FAILURE() << name << " is not set: run the tests through scripts/test.sh";
        return "";
    }
    return value;
}

// Runs admin work without showing it to a statement log.
class QuietObserver {
  public:
    // Saves the current observer and clears it; the destructor puts it back, so a StatementLog
    // alive around admin work keeps recording afterwards.
    QuietObserver() : saved_(odbc::statement_observer()) { odbc::set_statement_observer({}); }
    ~QuietObserver() { odbc::set_statement_observer(saved_); }

  private:
    odbc::StatementObserver saved_;
};

// A statement ends at a line whose last non-blank character is ';', and a ';' inside a line such
// as "a; b" does not split it.
std::vector<std::string> split_statements(const std::string& text) {
    std::vector<std::string> statements;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only lines that start with -- are skipped; a comment after code stays in the statement.
        if (line.rfind("--", 0) == 0) {
            continue;
        }
        current += line + "\n";
        const auto end = line.find_last_not_of(" \t\r");
        // The end is found past trailing spaces, tabs and CR, so "CREATE TABLE t (x INT);  \r"
        // ends a statement.
        if (end != std::string::npos && line[end] == ';') {
            statements.push_back(current);
            current.clear();
        }
    }
    // A last statement without ';' is kept unless it is only whitespace.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos) {
        statements.push_back(current);
    }
    return statements;
}

std::string unique_name() {
    static std::atomic<int> counter{0};
    // Process id plus a counter keeps names apart between parallel test processes and between
    // databases made in one process, as in lmt_4242_0 then lmt_4242_1.
    return "lmt_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

std::string TestDatabase::host() {
    return env("LOOTMAKER_TEST_HOST");
}
std::string TestDatabase::user() {
    return env("LOOTMAKER_TEST_USER");
}
std::string TestDatabase::password() {
    return env("LOOTMAKER_TEST_PASSWORD");
}

std::string source_file(const std::string& relative_path) {
    std::ifstream file(std::string(LOOTMAKER_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string TestDatabase::connection_string(bool with_database) const {
    std::string text = "DRIVER={MySQL ODBC 3.51 Driver};SERVER=" + host();
    if (with_database) {
        text += ";DATABASE=" + name_;
    }
    // The user and password go through odbc_value; the host and database name are added as they
    // are.
    text += ";UID=" + odbc_value(user()) + ";PWD=" + odbc_value(password());
    return text;
}

TestUser::TestUser(TestDatabase& db, const std::string& suffix, std::string password)
    : db_(db), name_(db.name() + suffix), password_(std::move(password)) {
    db_.exec("CREATE USER " + account() + " IDENTIFIED BY '" + password_ + "'");
}

TestUser::~TestUser() {
    try {
        // Errors become test failures rather than leaving the destructor, where a throw during
        // stack unwinding would end the process.
        db_.exec("DROP USER " + account());
    } catch (const std::exception& error) {
        ADD_FAILURE() << "dropping the test user failed: " << error.what();
    }
}

std::string TestUser::account() const {
    return "'" + name_ + "'@'%'";
}

std::string TestUser::connection_string(const std::string& database,
                                        const std::string& password) const {
    return make_connection_string(TestDatabase::host(), database, name_, password);
}

TestDatabase::TestDatabase() : name_(unique_name()) {
    {
        QuietObserver quiet;
        // Connects without a database, because the one to create does not exist yet; this
        // connection closes at the end of the block, before exec_all opens its own.
        odbc::Connection admin(connection_string(false));
        // Dropping first clears a database of the same name left by an earlier process that had
        // the same pid.
        admin.execute("DROP DATABASE IF EXISTS " + name_);
        admin.execute("CREATE DATABASE " + name_ +
                      " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
    }
    exec_all(split_statements(source_file("sql/schema.sql")));

    previous_directory_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(directory_);
    // The working directory changes for the whole process, so the program finds db.ini by relative
    // path; the old directory is kept for the destructor.
    std::filesystem::current_path(directory_);
    write_db_ini("host=" + host() + "\r\nuser=" + user() + "\r\npassword=" + password() +
                 "\r\ndatabase=" + name_ + "\r\n");
    // Shared state is reset and the settings read only after db.ini exists, so the session starts
    // from this test's file.
    reset_shared_state();
    reset_random();
    read_db_ini();
}

TestDatabase::~TestDatabase() {
    reset_shared_state();
    drain_connection_pool();
    std::error_code ignored;
    // The error_code overloads keep the destructor from throwing if the directory is already gone.
    std::filesystem::current_path(previous_directory_, ignored);
    std::filesystem::remove_all(directory_, ignored);
    try {
        QuietObserver quiet;
        odbc::Connection admin(connection_string(false));
        admin.execute("DROP DATABASE IF EXISTS " + name_);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "dropping the test database failed: " << error.what();
    }
}

void TestDatabase::write_db_ini(const std::string& content) const {
    // trunc replaces any earlier content, and binary mode writes the CR LF line ends exactly as
    // passed.
    std::ofstream file(directory_ / "db.ini", std::ios::binary | std::ios::trunc);
    file << content;
}

void TestDatabase::exec(const std::string& statement) {
    exec_all({statement});
}

void TestDatabase::exec_all(const std::vector<std::string>& statements) {
    QuietObserver quiet;
    // Each call opens a new connection to the test database that closes on return; statements run
    // in order, and the first that throws stops the rest.
    odbc::Connection admin(connection_string(true));
    for (const std::string& statement : statements) {
        admin.execute(statement);
    }
}

std::vector<std::vector<std::string>> TestDatabase::rows(const std::string& query) {
    QuietObserver quiet;
    odbc::Connection admin(connection_string(true));
    std::vector<std::vector<std::string>> result;
    for (const auto& row : admin.query(query).rows) {
        std::vector<std::string> texts;
        for (const Value& value : row) {
            // Null is shown as the text NULL, so a text column holding "NULL" looks the same.
            texts.push_back(value.is_null() ? "NULL" : value.as_text());
        }
        result.push_back(std::move(texts));
    }
    return result;
}

std::vector<std::string> TestDatabase::column(const std::string& query) {
    std::vector<std::string> result;
    for (auto& row : rows(query)) {
        // at throws for a row with no columns.
        result.push_back(row.at(0));
    }
    return result;
}

void reset_shared_state() {
    // Default-constructed values replace the global session and loot state.
    session = DbSession();
    loot = LootState();
}

void start_general_log(TestDatabase& db) {
    // TABLE output sends entries to mysql.general_log, where tests read them; these settings are
    // global to the whole server.
    db.exec("SET GLOBAL log_output = 'TABLE'");
    db.exec("TRUNCATE mysql.general_log");
    db.exec("SET GLOBAL general_log = 'ON'");
}

void stop_general_log(TestDatabase& db) {
    db.exec("SET GLOBAL general_log = 'OFF'");
}

// Counts the drops that fail any of three checks: entry count, distinct item count, or one loot
// table link; with entries 3, a drop of three rows naming two items fails the distinct check.
long long broken_drops(TestDatabase& db, const std::string& name_pattern, int entries) {
    const std::string count = std::to_string(entries);
    return db.scalar(
        "SELECT COUNT(*) FROM lootdrop d WHERE d.name LIKE '" + name_pattern +
        "' AND ((SELECT COUNT(*) FROM lootdrop_entries e WHERE e.lootdrop_id=d.id) <> " + count +
        " OR (SELECT COUNT(DISTINCT e.item_id) FROM lootdrop_entries e WHERE e.lootdrop_id=d.id) "
        "<> " +
        count + " OR (SELECT COUNT(*) FROM loottable_entries l WHERE l.lootdrop_id=d.id) <> 1)");
}

long long dangling_rows(TestDatabase& db) {
    // Sum of three counts, each using a LEFT JOIN whose missing match shows as a null id: entries
    // and links whose lootdrop is gone, and links of the repair drop whose loot table is gone.
    return db.scalar(
               "SELECT COUNT(*) FROM lootdrop_entries e LEFT JOIN lootdrop d ON "
               "d.id=e.lootdrop_id WHERE d.id IS NULL") +
           db.scalar(
               "SELECT COUNT(*) FROM loottable_entries l LEFT JOIN lootdrop d ON "
               "d.id=l.lootdrop_id WHERE d.id IS NULL") +
           db.scalar(
               "SELECT COUNT(*) FROM loottable_entries l JOIN lootdrop d ON d.id=l.lootdrop_id "
               "LEFT JOIN loottable t ON t.id=l.loottable_id WHERE d.name='fixed_by_BRASKEL' AND "
               "t.id IS NULL");
}

long long TestDatabase::scalar(const std::string& query) {
    // stoll throws std::invalid_argument when the result is the text NULL, and at throws when the
    // query returns no rows.
    return std::stoll(rows(query).at(0).at(0));
}

}  // namespace lootmaker::testing
