/*
 * Tests BoundQuery, a statement whose ? markers take values from a list, both as spliced text and
 * as run by the server. text() must quote each value with its quotes doubled. Live runs against a
 * TestDatabase compare bound runs with their spliced text under both backslash modes. They then
 * check that a refused statement raises a DbError matching the unbound one and leaves the
 * connection usable, that the statement observer gets the text, and that a killed connection
 * reports itself lost. Tests on the shared session call connect_db before using session.conn.
 */
#include "database/bound_query.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/connection_string.h"
#include "database/db_error.h"
#include "database/db_session.h"
#include "database/odbc.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using testing::TestDatabase;

// Only single quotes are doubled: it's '' becomes 'it''s ''''', the two quotes growing to four
// inside the outer pair. Backslash, % and _ pass through untouched, and with no values the query
// comes back unchanged.
TEST(BoundQueryText, EachValueStandsQuotedAtItsMarker) {
    const std::pair<BoundQuery, std::string> cases[] = {
        {{"select count(id) from lootdrop where lootdrop.name = ?", {"lvl_01-10_CUSTOM_armour"}},
         "select count(id) from lootdrop where lootdrop.name = 'lvl_01-10_CUSTOM_armour'"},
        {{"SELECT ?, ?", {"a", "b"}}, "SELECT 'a', 'b'"},
        {{"SELECT ?", {"it's ''"}}, "SELECT 'it''s '''''"},
        {{"SELECT ?", {""}}, "SELECT ''"},
        {{"SELECT ?", {"back\\slash 100% a_b"}}, "SELECT 'back\\slash 100% a_b'"},
        {{"SELECT 1", {}}, "SELECT 1"},
    };
    for (const auto& [query, text] : cases) {
        EXPECT_EQ(query.text(), text);
    }
}

// Ids of lootdrop rows with exactly this name; the ORDER BY lets results compare as lists.
BoundQuery by_name(const std::string& name) {
    return {"SELECT id FROM lootdrop WHERE name = ? ORDER BY id", {name}};
}

// The first column of each row as text, in the result's order.
std::vector<std::string> ids(const odbc::Connection::Result& result) {
    std::vector<std::string> texts;
    for (const auto& row : result.rows) {
        texts.push_back(row.at(0).as_text());
    }
    return texts;
}

// A bound value is compared as it stands, whether or not the server reads backslashes in
// literals as escapes.
class BoundValues : public ::testing::TestWithParam<bool> {
  protected:
    TestDatabase db;
};

TEST_P(BoundValues, AreMatchedAsTheyStand) {
    // true appends NO_BACKSLASH_ESCAPES to the session's sql_mode, so a backslash inside a literal
    // is an ordinary character.
    const bool no_backslash_escapes = GetParam();
    db.exec(
        "INSERT INTO lootdrop (id, name) VALUES (1, 'it''s'), (2, CONCAT('back', CHAR(92), "
        "'slash')), (3, '100%'), (4, 'a_b'), (5, 'axb'), (6, 'x'' OR ''a''=''a'), (7, 'Potions'), "
        "(8, '100')");
    session.connect_db();
    if (no_backslash_escapes) {
        session.conn->execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    }
    // Proves the mode took hold: the literal holds two backslashes, which the server reads as one
    // character when backslashes escape and as two when they do not.
    ASSERT_EQ(session.conn->query("SELECT LENGTH('\\\\')").rows.at(0).at(0).as_text(),
              no_backslash_escapes ? "2" : "1");

    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"it's", {"1"}},
        {"back\\slash", {"2"}},
        {"100%", {"3"}},
        {"%", {}},
        {"a_b", {"4"}},
        {"x' OR 'a'='a", {"6"}},
        // Spliced with its quote doubled, this would end the literal where backslashes escape.
        {"z\\' OR 1=1 -- ", {}},
        {"back\\", {}},
        {"potions", {"7"}},
        {"", {}},
    };
    for (const auto& [name, expected] : cases) {
        const BoundQuery query = by_name(name);
        EXPECT_EQ(ids(session.conn->query(query)), expected) << name;
        // Where the text reads as the bound query does, it finds the same rows.
        if (no_backslash_escapes || name.find('\\') == std::string::npos) {
            EXPECT_EQ(ids(session.conn->query(query.text())), expected) << query.text();
        }
    }
    // The recordset also opens a BoundQuery; its one matching row is read after move_first.
    session.rs.open(by_name("potions"), *session.conn);
    ASSERT_EQ(session.rs.record_count(), 1);
    session.rs.move_first();
    EXPECT_EQ(session.rs.field("id").as_text(), "7");
}

INSTANTIATE_TEST_SUITE_P(SqlModes, BoundValues, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "NoBackslashEscapes" : "BackslashEscapes";
                         });

// Runs call and returns the DbError it throws. A call that returns instead records a failure and
// gives a blank error so the test can go on.
DbError refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const DbError& error) {
        return error;
    }
    ADD_FAILURE() << "the call was not refused";
    return DbError(0, "", "");
}

class BoundQueries : public ::testing::Test {
  protected:
    TestDatabase db;
};

TEST_F(BoundQueries, ARefusedShapeFailsAsARefusedQueryAndTheConnectionGoesOn) {
    session.connect_db();
    // The same missing table, spliced or bound, must give the same number, SQLSTATE and
    // description, and must not count as a lost connection.
    const DbError plain =
        refusal([] { session.conn->query("SELECT id FROM nosuch WHERE name = 'a'"); });
    const DbError bound = refusal([] {
        session.conn->query(BoundQuery{"SELECT id FROM nosuch WHERE name = ?", {"a"}});
    });
    EXPECT_EQ(bound.number(), 1146);
    EXPECT_EQ(bound.number(), plain.number());
    EXPECT_EQ(bound.sqlstate(), plain.sqlstate());
    EXPECT_EQ(bound.description(), plain.description());
    EXPECT_FALSE(bound.connection_lost());

    db.exec("INSERT INTO lootdrop (id, name) VALUES (1, 'a')");
    EXPECT_EQ(ids(session.conn->query(by_name("a"))), std::vector<std::string>{"1"});
    // Refused when the prepared shape runs again, then prepared anew once the table is back.
    db.exec("RENAME TABLE lootdrop TO lootdrop_away");
    // The earlier by_name run prepared this shape; with the table renamed away it is refused with
    // the same number as a missing table.
    EXPECT_EQ(refusal([] { session.conn->query(by_name("a")); }).number(), 1146);
    db.exec("RENAME TABLE lootdrop_away TO lootdrop");
    EXPECT_EQ(ids(session.conn->query(by_name("a"))), std::vector<std::string>{"1"});
    EXPECT_EQ(session.conn->query("SELECT COUNT(*) FROM lootdrop").rows.at(0).at(0).as_text(), "1");
}

// A marker with no value raises a DbError, and the next query on the same connection still runs.
TEST_F(BoundQueries, AMarkerWithoutAValueIsRefused) {
    session.connect_db();
    EXPECT_THROW(session.conn->query(BoundQuery{"SELECT id FROM lootdrop WHERE name = ?", {}}),
                 DbError);
    EXPECT_TRUE(session.conn->query(by_name("a")).rows.empty());
}

// StatementLog gathers what the observer is sent; a bound query reaches it as its spliced text().
TEST_F(BoundQueries, TheObserverSeesTheText) {
    testing::StatementLog log;
    session.connect_db();
    session.conn->query(by_name("it's"));
    EXPECT_EQ(log.statements, std::vector<std::string>{by_name("it's").text()});
}

// A connection of its own, so the KILL sent from the test database's side hits only it. The next
// prepared run must report connection_lost and mark link lost.
TEST_F(BoundQueries, AConnectionKilledUnderAShapeIsLost) {
    odbc::Connection link(
        make_connection_string(session.host, session.database, session.user, session.password));
    EXPECT_TRUE(link.query(by_name("a")).rows.empty());
    db.exec("KILL " + link.query("SELECT CONNECTION_ID()").rows.at(0).at(0).as_text());
    const DbError error = refusal([&] { link.query(by_name("a")); });
    EXPECT_TRUE(error.connection_lost()) << error.number() << " " << error.description();
    EXPECT_TRUE(link.lost());
}

}  // namespace
}  // namespace lootmaker
