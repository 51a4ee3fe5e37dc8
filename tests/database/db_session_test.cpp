#include "database/db_session.h"

#include <gtest/gtest.h>

#include "database/db_ini.h"
#include "platform/app_error.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using testing::TestDatabase;

class OpenQuery : public ::testing::Test {
  protected:
    TestDatabase db;
};

TEST_F(OpenQuery, RowsPutTheRecordsetOnTheFirstRow) {
    db.exec("INSERT INTO lootdrop VALUES (5,'a'),(6,'b')");
    session.open_query("SELECT id FROM lootdrop ORDER BY id");
    EXPECT_EQ(session.record_count, 2);
    ASSERT_TRUE(session.rs.is_open());
    EXPECT_EQ(session.rs.field("id").as_text(), "5");
}

TEST_F(OpenQuery, NoRowsLeavesItOpenAtItsEnd) {
    session.open_query("SELECT id FROM lootdrop");
    EXPECT_EQ(session.record_count, 0);
    EXPECT_TRUE(session.rs.is_open());
    EXPECT_TRUE(session.rs.eof());
}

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

TEST_F(OpenQuery, RefusedLoginIsFatal) {
    session.password = "wrong";
    EXPECT_THROW(session.open_query("SELECT 1"), FatalError);
}

TEST_F(OpenQuery, MissingDatabaseIsFatal) {
    session.database = "no_such_database_here";
    EXPECT_THROW(session.connect_db(), FatalError);
}

TEST_F(OpenQuery, ConnectDbReplacesTheRecordsetWithAnUnopenedOne) {
    session.open_query("SELECT 1");
    session.connect_db();
    EXPECT_FALSE(session.rs.is_open());
    EXPECT_TRUE(session.conn->is_open());
}

}  // namespace
}  // namespace lootmaker
