#include <gtest/gtest.h>

#include <functional>

#include "database/db_error.h"
#include "database/db_session.h"
#include "database/odbc.h"
#include "platform/app_error.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using testing::StatementLog;
using testing::TestDatabase;

class Odbc : public ::testing::Test {
  protected:
    TestDatabase db;
};

TEST_F(Odbc, RecordsetHoldsTheWholeResult) {
    db.exec(
        "INSERT INTO items (id, itemtype, name) VALUES (1, 10, 'a'), (2, 10, 'b'), (3, 5, 'c')");
    session.connect_db();
    session.rs.open("SELECT id, IF(id=2, NULL, name) AS name, 2.5 AS r FROM items ORDER BY id",
                    *session.conn);
    EXPECT_EQ(session.rs.record_count(), 3);
    session.rs.move_first();
    EXPECT_TRUE(session.rs.field(0).is_whole());
    EXPECT_EQ(session.rs.field("ID").as_text(), "1");
    EXPECT_EQ(session.rs.field("name").as_text(), "a");
    EXPECT_DOUBLE_EQ(session.rs.field("r").as_number(), 2.5);
    const Value kept = session.rs.field("id");
    session.rs.move_next();
    EXPECT_TRUE(session.rs.field("name").is_null());
    EXPECT_THROW(session.rs.field("name").as_text(), AppError);
    session.rs.move_next();
    session.rs.move_next();
    EXPECT_TRUE(session.rs.eof());
    EXPECT_THROW(session.rs.field(0), AppError);
    session.rs.close();
    EXPECT_EQ(kept.as_text(), "1");
    EXPECT_FALSE(session.rs.is_open());
}

TEST_F(Odbc, NoRowsMeansEofAndMoveFirstFails) {
    session.connect_db();
    session.rs.open("SELECT id FROM items", *session.conn);
    EXPECT_EQ(session.rs.record_count(), 0);
    EXPECT_TRUE(session.rs.eof());
    try {
        session.rs.move_first();
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3021);
    }
}

// A forward read hands on every row in the server's order, with fields by position and by name,
// counts them and leaves the recordset closed.
TEST_F(Odbc, ReadEachHandsOnEveryRowAndCountsThem) {
    db.exec("INSERT INTO items (id, itemtype, name) SELECT seq, 10, 'x' FROM seq_1_to_40000");
    session.connect_db();
    session.rs.open("SELECT 1", *session.conn);
    std::vector<std::int64_t> ids;
    long nulls = 0;
    const long rows = session.rs.read_each(
        "SELECT id, NULL AS name FROM items ORDER BY id", *session.conn, [&](const Row& row) {
            ids.push_back(static_cast<std::int64_t>(row.field(0).as_number()));
            nulls += row.field("NAME").is_null() ? 1 : 0;
        });
    EXPECT_EQ(rows, 40000);
    ASSERT_EQ(ids.size(), 40000u);
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 40000);
    EXPECT_EQ(nulls, 40000);
    EXPECT_FALSE(session.rs.is_open());
    EXPECT_EQ(session.rs.read_each("SELECT id FROM items WHERE id < 0", *session.conn,
                                   [](const Row&) { ADD_FAILURE() << "a row of no result"; }),
              0);
}

// Whoever stops a forward read part way, the reader of a row or the server, the connection is
// free for the next statement at once.
TEST_F(Odbc, AStoppedReadLeavesTheConnectionUsable) {
    db.exec("INSERT INTO items (id, itemtype, name) SELECT seq, 10, 'x' FROM seq_1_to_1000");
    struct Case {
        const char* name;
        std::string query;
        long number;
    };
    const std::vector<Case> cases = {
        {"a row's reader gives up", "SELECT id FROM items", error_numbers::overflow},
        {"a field that is not there", "SELECT id FROM items", error_numbers::item_field_not_found},
        {"a refused query", "SELECT nothing FROM items", 1054},
    };
    for (const Case& c : cases) {
        session.connect_db();
        long seen = 0;
        try {
            session.rs.read_each(c.query, *session.conn, [&](const Row& row) {
                if (++seen == 10) {
                    if (c.number == error_numbers::overflow) {
                        throw_overflow();
                    }
                    row.field("missing");
                }
            });
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.number(), c.number) << c.name;
        }
        session.conn->execute("DELETE FROM lootdrop");
        EXPECT_EQ(session.rs.read_each("SELECT id FROM items", *session.conn, [](const Row&) {}),
                  1000)
            << c.name;
    }
}

// The forward form of open_query: a refused query is quiet, an error of the row's reader is not.
TEST_F(Odbc, OpenQueryForwardTellsTheQuerysFailureFromTheReaders) {
    db.exec("INSERT INTO items (id, itemtype, name) VALUES (1, 10, 'a'), (2, 10, 'b')");
    long seen = 0;
    EXPECT_EQ(session.open_query("SELECT id FROM items", [&](const Row&) { ++seen; }), 2);
    EXPECT_EQ(session.record_count, 2);
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(session.rs.is_open());

    EXPECT_EQ(session.open_query("SELECT id FROM nowhere", [&](const Row&) { ++seen; }), -1);
    EXPECT_NE(session.last_query_error.find("nowhere"), std::string::npos);

    EXPECT_THROW(session.open_query("SELECT id FROM items", [](const Row&) { throw_overflow(); }),
                 AppError);
}

// A connection string beyond the 16 bits of the driver call's length goes in whole: a password
// padded so that a 16-bit length would end the string right after the true password is refused.
TEST_F(Odbc, ALongConnectionStringIsNotCutShort) {
    const testing::TestUser user(db, "_long", "plain-pass-1");
    const std::string& secret = user.password();
    const auto string_for = [&](const std::string& password) {
        return user.connection_string("information_schema", password);
    };
    EXPECT_NO_THROW(odbc::Connection{string_for(secret)}) << "the account itself works";

    const std::string cut_at = string_for(secret);
    const std::size_t target = cut_at.substr(0, cut_at.find(";OPTION=")).size();
    const std::size_t base = odbc::driver_connection_string(string_for(secret)).size();
    const std::string padded = secret + std::string(65536 + target - base, 'x');
    ASSERT_EQ(odbc::driver_connection_string(string_for(padded)).size() % 65536, target);
    try {
        odbc::Connection connection(string_for(padded));
        ADD_FAILURE() << "logged in with the password cut short";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), 1045) << error.description();
    }
}

TEST_F(Odbc, WaitLimitsGoToTheDriverAfterTheSettings) {
    EXPECT_EQ(odbc::WaitLimits{}.connect, std::chrono::seconds(15));
    EXPECT_EQ(odbc::WaitLimits{}.answer, std::chrono::seconds(60));
    EXPECT_EQ(odbc::driver_connection_string("DRIVER={x};OPTION=18475"),
              "DRIVER={x};OPTION=18475;CONN_TIMEOUT=15;READ_TIMEOUT=60;WRITE_TIMEOUT=60");
}

TEST_F(Odbc, MaxOfAnEmptyTableIsNull) {
    session.connect_db();
    session.rs.open("SELECT MAX(id) FROM lootdrop", *session.conn);
    ASSERT_EQ(session.rs.record_count(), 1);
    EXPECT_TRUE(session.rs.field(0).is_null());
}

TEST_F(Odbc, ServerErrorsCarryNumberAndDescription) {
    session.connect_db();
    try {
        session.conn->execute("SELECT nosuchcolumn FROM items");
        FAIL();
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), 1054);
        EXPECT_NE(error.description().find("nosuchcolumn"), std::string::npos);
    }
}

TEST_F(Odbc, StackedStatementsAreRefused) {
    db.exec("INSERT INTO items (id, itemtype, name) VALUES (1, 10, 'a')");
    session.connect_db();
    EXPECT_THROW(
        session.rs.open("SELECT id FROM items WHERE 1=1; DELETE FROM items", *session.conn),
        DbError);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM items"), 1);
}

// The driver reads a statement only up to a NUL, whatever length it is given, and would run the
// shorter statement in its place; the server refuses a NUL outside a literal. Such a text is
// refused whole, as the server would refuse it, on every way to the server, and is never cut.
TEST_F(Odbc, TextWithANulIsRefusedWholeAndNeverCut) {
    using namespace std::string_literals;
    db.exec("INSERT INTO items (id, itemtype, name) VALUES (1, 10, 'a'), (2, 10, 'b')");
    session.connect_db();
    StatementLog log;
    const std::string count = "SELECT COUNT(id) FROM items WHERE 1=1\0 AND 1=0"s;
    const std::string literal = "SELECT COUNT(id) FROM items WHERE name<>'a\0b'"s;
    const std::string deletion = "DELETE FROM items WHERE id=1\0 AND 1=0"s;
    const auto expect_refused = [](const std::function<void()>& call, const std::string& text) {
        try {
            call();
            ADD_FAILURE() << "sent: " << text;
        } catch (const DbError& error) {
            EXPECT_EQ(error.number(), statement_with_nul);
            EXPECT_EQ(error.sqlstate(), "42000");
            EXPECT_FALSE(error.connection_lost());
            EXPECT_NE(error.description().find("NUL"), std::string::npos) << error.description();
        }
    };
    // Three times each: a query that comes again runs prepared.
    for (int run = 0; run < 3; ++run) {
        for (const std::string& query : {count, literal}) {
            expect_refused([&] { session.rs.open(query, *session.conn); }, query);
            EXPECT_FALSE(session.rs.is_open());
        }
        expect_refused([&] { session.conn->execute(deletion); }, deletion);
        expect_refused(
            [&] {
                session.conn->query(BoundQuery{count + " AND name=?", {"a"}});
            },
            count);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM items"), 2);
    // The observer saw each text whole, as it would have gone out.
    ASSERT_FALSE(log.statements.empty());
    EXPECT_EQ(log.statements.front(), count);
    EXPECT_EQ(log.statements[2], deletion);
    // The connection is as good as before.
    session.rs.open("SELECT COUNT(id) FROM items WHERE 1=1 AND 1=0", *session.conn);
    EXPECT_EQ(session.rs.field(0).as_text(), "0");
}

// A bound value is no statement text: it goes to the server by its length, a NUL and all.
TEST_F(Odbc, ABoundValueKeepsItsNul) {
    using namespace std::string_literals;
    db.exec("INSERT INTO lootdrop VALUES (1, 'lvl')");
    session.connect_db();
    const auto count_named = [&](const std::string& name) {
        session.rs.open(BoundQuery{"SELECT COUNT(id) FROM lootdrop WHERE name=?", {name}},
                        *session.conn);
        return session.rs.field(0).as_text();
    };
    EXPECT_EQ(count_named("lvl"), "1");
    EXPECT_EQ(count_named("lvl\0x"s), "0");
}

// The settings reach the driver as a NUL-ended string: one with a NUL in it is not used at all,
// so a password cut at the NUL cannot log in, and the error does not repeat it.
TEST_F(Odbc, ConnectionSettingsWithANulAreNotUsed) {
    using namespace std::string_literals;
    const testing::TestUser user(db, "_nul", "nul-pass-1");
    const std::string& secret = user.password();
    const auto string_for = [&](const std::string& password) {
        return user.connection_string("information_schema", password);
    };
    EXPECT_NO_THROW(odbc::Connection{string_for(secret)}) << "the account itself works";
    try {
        odbc::Connection connection(string_for(secret + "\0tail"s));
        ADD_FAILURE() << "logged in with the password cut at its NUL";
    } catch (const DbError& error) {
        EXPECT_EQ(error.number(), statement_with_nul);
        EXPECT_EQ(error.description().find(secret), std::string::npos) << error.description();
    }
}

TEST_F(Odbc, TransactionRollsBackUnlessCommitted) {
    session.connect_db();
    {
        Transaction unit(session.conn);
        session.conn->execute("INSERT INTO lootdrop (id,name) values (1,\"a\")");
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM lootdrop"), 0);
    {
        Transaction unit(session.conn);
        session.conn->execute("INSERT INTO lootdrop (id,name) values (2,\"b\")");
        unit.commit();
    }
    EXPECT_EQ(db.column("SELECT name FROM lootdrop"), std::vector<std::string>{"b"});
    // Back to statements that take effect at once.
    session.conn->execute("INSERT INTO lootdrop (id,name) values (3,\"c\")");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM lootdrop"), 2);
}

// Under serializable a plain read locks the rows that it reads until the unit ends, and the level
// holds for the one unit that asks for it: the pooled connection goes on at the session's own
// level, also after a unit that was rolled back.
TEST_F(Odbc, SerializableHoldsForOneUnitOnly) {
    db.exec("INSERT INTO lootdrop VALUES (1,'a')");
    odbc::Connection other(db.connection_string());
    // Whether a read in a unit at that level keeps another session from locking the row.
    const auto read_locks = [&](odbc::Isolation isolation) {
        Transaction unit(session.conn, isolation);
        session.conn->query("SELECT name FROM lootdrop WHERE id=1");
        try {
            other.query("SELECT id FROM lootdrop WHERE id=1 FOR UPDATE NOWAIT");
            return false;
        } catch (const DbError& error) {
            EXPECT_EQ(error.number(), 1205) << error.description();
            return true;
        }
    };
    session.connect_db();
    EXPECT_FALSE(read_locks(odbc::Isolation::usual));
    for (const bool commit : {true, false}) {
        session.connect_db();
        {
            Transaction unit(session.conn, odbc::Isolation::serializable);
            if (commit) {
                unit.commit();
            }
        }
        EXPECT_FALSE(read_locks(odbc::Isolation::usual));
        EXPECT_TRUE(read_locks(odbc::Isolation::serializable));
        session.connect_db();
        EXPECT_FALSE(read_locks(odbc::Isolation::usual)) << "the connection back from the pool";
    }
}

TEST_F(Odbc, ADroppedConnectionRollsBackItsOpenWork) {
    session.connect_db();
    auto unit = std::make_unique<Transaction>(session.conn);
    session.conn->execute("INSERT INTO lootdrop (id,name) values (1,\"a\")");
    session.connect_db();
    unit.reset();
    session.conn->execute("INSERT INTO lootdrop (id,name) values (2,\"b\")");
    EXPECT_EQ(db.column("SELECT id FROM lootdrop"), std::vector<std::string>{"2"});
}

TEST_F(Odbc, ClosedConnectionRefusesStatements) {
    session.connect_db();
    session.conn->close();
    try {
        session.conn->execute("SELECT 1");
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.number(), 3704);
    }
}

TEST_F(Odbc, ObserverSeesEveryStatementInOrder) {
    StatementLog log;
    session.connect_db();
    session.conn->execute("DELETE FROM lootdrop WHERE id=1");
    session.rs.open("SELECT MAX(id) FROM lootdrop", *session.conn);
    EXPECT_EQ(log.statements, (std::vector<std::string>{"DELETE FROM lootdrop WHERE id=1",
                                                        "SELECT MAX(id) FROM lootdrop"}));
}

TEST_F(Odbc, ReconnectingReusesPooledServerConnections) {
    for (int i = 0; i < 50; ++i) {
        session.connect_db();
        session.conn->execute("UPDATE lootdrop SET name=name WHERE id=0");
    }
    session.conn.reset();
    EXPECT_LE(idle_pooled_connections(), 2u);
}

}  // namespace
}  // namespace lootmaker
