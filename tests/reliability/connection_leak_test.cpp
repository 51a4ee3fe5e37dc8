// A long session leaves no server connection behind: after a thousand commands the server sees
// only the connections that the program keeps on purpose.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "database/connection_string.h"
#include "database/db_connection.h"
#include "database/db_session.h"
#include "database/odbc.h"
#include "main_window/main_window.h"
#include "private_server.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using testing::PrivateServer;

class ConnectionLeak : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        // A server of its own: the shared one counts the connections of every other test too.
        server_ = std::make_unique<PrivateServer>();
        MainWindowTest::SetUp();
        watcher_ = std::make_unique<odbc::Connection>(
            make_connection_string(server_->host(), db->name(), testing::TestDatabase::user(),
                                   testing::TestDatabase::password()));
    }

    void TearDown() override {
        watcher_.reset();
        MainWindowTest::TearDown();
        server_.reset();
    }

    // Client connections of the server, the watcher's own left out.
    long long server_connections() {
        const auto result = watcher_->query(
            "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
            "VARIABLE_NAME='THREADS_CONNECTED'");
        return std::stoll(result.rows.at(0).at(0).as_text()) - 1;
    }

    // What the program holds by design: the current connection, if open, and the idle pool.
    static long long held_by_design() {
        return (session.conn && session.conn->is_open() ? 1 : 0) +
               static_cast<long long>(idle_pooled_connections());
    }

    // The server ends a dropped connection's thread a moment after the client hangs up: wait
    // for it, a bounded number of times, then report what is there.
    long long settled_connections(long long expected) {
        long long now = server_connections();
        for (int i = 0; i < 100 && now > expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = server_connections();
        }
        return now;
    }

    std::unique_ptr<PrivateServer> server_;
    std::unique_ptr<odbc::Connection> watcher_;
};

TEST_F(ConnectionLeak, AThousandCommandsKeepOnlyTheConnectionsHeldByDesign) {
    db->exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq "
        "FROM seq_1_to_10");
    db->exec(
        "INSERT INTO items (id, itemtype, name, reqlevel, ac) SELECT seq, 10, 'item', 1, 1 "
        "FROM seq_1_to_20");
    form->npc_share_box->setText("101");
    form->items_per_drop_box->setText("2");
    click(form->rules_button);
    RulesWindow* rule_window = rules_window().get();
    ASSERT_NE(rule_window, nullptr);

    constexpr int commands = 1000;
    for (int k = 1; k <= commands; ++k) {
        log->messages.clear();
        std::string expected;
        switch (k % 5) {
            case 0:
            case 3:
                click(form->execute_button);
                expected = "Completed!";
                break;
            case 1:
                click(form->show_stats_button);
                break;
            default:
                click(rule_window->test_button);
                expected = "Query Passed: 20 items match criteria";
                break;
        }
        ASSERT_EQ(log->messages, expected.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{expected})
            << "command " << k;
        const long long held = held_by_design();
        const long long seen = settled_connections(held);
        ASSERT_LE(seen, held) << "after command " << k;
        ASSERT_LE(held, 3) << "after command " << k;
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop"), 400 * 10);

    // At the end of the program nothing is left at all.
    session.conn.reset();
    drain_connection_pool();
    EXPECT_EQ(settled_connections(0), 0);
    EXPECT_TRUE(log->program_ends.empty());
}

}  // namespace
}  // namespace lootmaker
