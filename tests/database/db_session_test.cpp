/*
 * Tests the shared DbSession. open_query runs a query, leaves the recordset on its first row and
 * sets record_count; when the server refuses the query it quietly sets -1 and last_query_error
 * instead. connect_db opens the connection and throws FatalError with a fixed message when that
 * fails. Each failed connection must also write one line to standard error giving the driver's
 * reason without the password. A death test checks the message when the ODBC driver cannot be
 * found at all.
 */
#include "database/db_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "database/db_ini.h"
#include "platform/app_error.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using testing::TestDatabase;

// Works through unsigned char, because tolower on a negative char is undefined.
std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class OpenQuery : public ::testing::Test {
  protected:
    TestDatabase db;
};

// No connect_db call first: open_query connects on its own, and the recordset already reads the
// first row, id 5.
TEST_F(OpenQuery, RowsPutTheRecordsetOnTheFirstRow) {
    db.exec("INSERT INTO lootdrop VALUES (5,'a'),(6,'b')");
    session.open_query("SELECT id FROM lootdrop ORDER BY id");
    EXPECT_EQ(session.record_count, 2);
    ASSERT_TRUE(session.rs.is_open());
    EXPECT_EQ(session.rs.field("id").as_text(), "5");
}

// With no rows record_count is 0, and the recordset stays open at eof instead of closing.
TEST_F(OpenQuery, NoRowsLeavesItOpenAtItsEnd) {
    session.open_query("SELECT id FROM lootdrop");
    EXPECT_EQ(session.record_count, 0);
    EXPECT_TRUE(session.rs.is_open());
    EXPECT_TRUE(session.rs.eof());
}

// A refused query shows no message. record_count -1 and a closed recordset tell the caller, and
// last_query_error keeps the server's text.
TEST_F(OpenQuery, ARefusedQueryIsQuiet) {
    testing::MessageLog messages;
    session.open_query("SELECT nothing FROM nowhere");
    EXPECT_EQ(session.record_count, -1);
    EXPECT_FALSE(session.rs.is_open());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_NE(session.last_query_error.find("nowhere"), std::string::npos);
}

TEST_F(OpenQuery, PasswordWithSemicolonAndBracesConnects) {
    // The sandbox's password holds ";", "{" and "}".
    ASSERT_NE(session.password.find(';'), std::string::npos);
    session.open_query("SELECT 1");
    EXPECT_EQ(session.record_count, 1);
}

// Port 1 is taken as one with no server behind it; the four message lines are joined by CR LF.
TEST_F(OpenQuery, UnreachableServerIsFatalWithTheFourLineMessage) {
    session.host = "127.0.0.1;PORT=1";
    try {
        session.connect_db();
        FAIL();
    } catch (const FatalError& fatal) {
        EXPECT_EQ(
            fatal.message(),
            "MYSQL Connection FAILED - Did you remember to:\r\nEdit db.ini for correct mysql "
            "user data?\r\nUse 127.0.0.1 IP for the login server?\r\nInstall myODBC drivers?");
    }
}

// A wrong password is fatal, as an unreachable server is.
TEST_F(OpenQuery, RefusedLoginIsFatal) {
    session.password = "wrong";
    EXPECT_THROW(session.open_query("SELECT 1"), FatalError);
}

TEST_F(OpenQuery, MissingDatabaseIsFatal) {
    session.database = "no_such_database_here";
    EXPECT_THROW(session.connect_db(), FatalError);
}

// The message box says the same for every failed connection; standard error says why, in one
// line with the driver's own words, and never shows the password, even where the driver's text
// repeats it (here through a user or database named like it).
TEST_F(OpenQuery, AFailedConnectionTellsWhyOnStandardErrorWithoutThePassword) {
    // A distinct text, so any echo of it in the output can be found.
    const std::string secret = "Qx7-distinct-secret-91";
    struct Case {
        const char* name;
        std::function<void(DbSession&)> setup;
        std::vector<std::string> told;
    };
    // Each case brings the password into the driver's text another way: as the login itself, as a
    // user name, or inside a database name that also spells ;PWD=. The expected words show it
    // replaced by ***.
    const Case cases[] = {
        {"wrong password",
         [&](DbSession& s) { s.password = secret; },
         {"SQLSTATE 28000", "native error 1045", "Access denied"}},
        {"user named like the password",
         [&](DbSession& s) {
             s.user = secret;
             s.password = secret;
         },
         {"SQLSTATE 28000", "Access denied for user '***'"}},
        {"database named like the password",
         [&](DbSession& s) { s.database = s.password + ";PWD=" + s.password; },
         {"native error 1049", "Unknown database '***;pwd=***'"}},
        {"server down",
         [&](DbSession& s) {
             s.host = "127.0.0.1;PORT=1";
             s.password = secret;
         },
         {"native error 2002", "Can't connect"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean session loaded from db.ini, so one case's changes never
        // carry into the next.
        testing::reset_shared_state();
        read_db_ini();
        c.setup(session);
        ::testing::internal::CaptureStderr();
        try {
            session.connect_db();
            ADD_FAILURE() << c.name << ": connected";
        } catch (const FatalError& fatal) {
            EXPECT_EQ(fatal.message(), connection_failed_message) << c.name;
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        // Exactly one line, starting with the program's prefix and ending in a newline.
        EXPECT_EQ(told.rfind("lootmaker: ", 0), 0u) << c.name << ": " << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << c.name << ": " << told;
        EXPECT_EQ(told.back(), '\n') << c.name;
        for (const std::string& part : c.told) {
            EXPECT_NE(told.find(part), std::string::npos) << c.name << ": " << told;
        }
        // The server writes some names back in lower case.
        for (const std::string& hidden :
             {secret, std::string("DRIVER="), TestDatabase::password()}) {
            // The whole connection string must stay hidden, so DRIVER= is checked as well as both
            // passwords.
            EXPECT_EQ(lower_case(told).find(lower_case(hidden)), std::string::npos)
                << c.name << ": " << told;
        }
        // Checked case-sensitively: the server's lower-cased echo pwd=*** in the database case is
        // expected, but the written PWD= must never appear.
        EXPECT_EQ(told.find("PWD="), std::string::npos) << c.name << ": " << told;
    }
}

// The driver manager reads where its drivers are registered once per process, so the missing
// driver is met in a process of its own that has made no connection before.
TEST(MissingDriver, StandardErrorNamesIt) {
    // The threadsafe style runs the test binary afresh for the child instead of forking, so the
    // child has read no driver registry yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string secret = "Qx7-distinct-secret-92";
    const auto connect_without_drivers = [&] {
        // mkdtemp replaces XXXXXX to make an empty directory; pointing ODBCSYSINI there leaves the
        // driver manager with no registered drivers.
        char directory[] = "/tmp/lootmaker-no-drivers.XXXXXX";
        if (mkdtemp(directory) == nullptr || setenv("ODBCSYSINI", directory, 1) != 0) {
            std::exit(2);
        }
        DbSession without;
        without.host = "127.0.0.1";
        without.database = "game";
        without.user = "loot";
        without.password = secret;
        try {
            without.connect_db();
        } catch (const FatalError& fatal) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
            // The exit code tells the parent what happened: 0 is the expected fatal message, 2 a
            // failed setup, 3 another message, 4 a connection made.
            std::exit(fatal.message() == connection_failed_message ? 0 : 3);
        }
        std::exit(4);
    };
    // Standard error must hold one program line naming the driver that could not be loaded, with
    // neither the secret nor DRIVER= in it.
    EXPECT_EXIT(connect_without_drivers(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(
                    ::testing::ResultOf(testing::program_lines,
                                        ::testing::ElementsAre(::testing::AllOf(
                                            ::testing::StartsWith("lootmaker: "),
                                            ::testing::HasSubstr("Can't open lib 'MySQL ODBC 3.51 "
                                                                 "Driver' : file not found")))),
                    ::testing::Not(::testing::HasSubstr(secret)),
                    ::testing::Not(::testing::HasSubstr("DRIVER="))));
}

// connect_db replaces the recordset left by the earlier query with an unopened one and puts an
// open connection in place.
TEST_F(OpenQuery, ConnectDbReplacesTheRecordsetWithAnUnopenedOne) {
    session.open_query("SELECT 1");
    session.connect_db();
    EXPECT_FALSE(session.rs.is_open());
    EXPECT_TRUE(session.conn->is_open());
}

}  // namespace
}  // namespace lootmaker
