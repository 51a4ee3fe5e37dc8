/*
 * Checks make_connection_string, which splices host, database, user and password into a fixed ODBC
 * driver string in that order. Also checks odbc_value, which braces a value holding ; or }.
 */
#include "database/connection_string.h"

#include <gtest/gtest.h>

namespace lootmaker {
namespace {

TEST(ConnectionString, SettingsSplicedInOrder) {
    EXPECT_EQ(make_connection_string("127.0.0.1", "peq", "root", "secret"),
              "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;DATABASE=peq;UID=root;"
              "PWD=secret;OPTION=18475");
}

TEST(ConnectionString, EmptyUserGivesUidDirectlyFollowedBySemicolon) {
    EXPECT_NE(make_connection_string("h", "d", "", "p").find(";UID=;PWD=p;"), std::string::npos);
}

// The host is spliced as it stands, so a ;PORT= part becomes a setting of its own.
TEST(ConnectionString, HostWithPortGoesInUnchanged) {
    EXPECT_EQ(make_connection_string("127.0.0.1;PORT=3307", "d", "u", "p"),
              "DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=3307;DATABASE=d;UID=u;PWD=p;"
              "OPTION=18475");
}

// Inside braces a } is doubled, so x}y gives {x}}y}. A user name carrying its own OPTION stays one
// braced UID value.
TEST(ConnectionString, ValuesThatWouldBreakTheStringAreBraced) {
    EXPECT_EQ(odbc_value("plain-pass"), "plain-pass");
    EXPECT_EQ(odbc_value("a;b"), "{a;b}");
    EXPECT_EQ(odbc_value("x}y"), "{x}}y}");
    EXPECT_EQ(odbc_value("loot-pass;{x}"), "{loot-pass;{x}}}");
    EXPECT_NE(
        make_connection_string("h", "d", "u;OPTION=67108864", "p").find("UID={u;OPTION=67108864};"),
        std::string::npos);
}

}  // namespace
}  // namespace lootmaker
