// A server that drops idle sessions, goes away between two commands, stops answering in the
// middle of a command, or never answers at all: every wait ends, the command ends by the
// program's convention, and the next command works.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_state.h"
#include "main_window/main_window.h"
#include "platform/runtime.h"
#include "private_server.h"
#include "rules/rules_window.h"
#include "support/command_end.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using namespace std::chrono_literals;
using testing::PrivateServer;
using Clock = std::chrono::steady_clock;

class Stalls : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        server_ = std::make_unique<PrivateServer>();
        MainWindowTest::SetUp();
        db->exec_all({
            "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq "
            "FROM seq_1_to_300",
            "INSERT INTO npc_types VALUES (900, 'bare', 5, 0), (901, 'bare', 5, 0)",
            "INSERT INTO items (id, itemtype, name, reqlevel, ac) SELECT 100 + seq, 10, 'item', "
            "1, 1 FROM seq_1_to_40",
            "INSERT INTO items (id, itemtype, name) VALUES (7, 99, 'cloth cap'), (8, 99, 'rusty "
            "dagger'), (9, 99, 'cloth boots'), (10, 99, 'rusty axe')",
            "INSERT INTO lootdrop VALUES (1,'hand made')",
            "INSERT INTO loottable VALUES (9000,'hand made',1,2,0)",
        });
        prepare_fields();
    }

    void TearDown() override {
        if (paused_) {
            server_->resume();
        }
        odbc::set_wait_limits({});
        MainWindowTest::TearDown();
        server_.reset();
    }

    void prepare_fields() {
        form->npc_share_box->setText("101");
        form->items_per_drop_box->setText("3");
    }

    // Waits past the server's wait_timeout: it has dropped every session that sat idle.
    static void idle_spell() { std::this_thread::sleep_for(2500ms); }

    void expect_no_failure() {
        for (const std::string& message : log->messages) {
            EXPECT_EQ(message.rfind("Run-time error", 0), std::string::npos) << message;
            EXPECT_NE(message, connection_failed_message);
        }
        EXPECT_TRUE(log->program_ends.empty());
    }

    long long generated() {
        return db->scalar("SELECT COUNT(*) FROM lootdrop WHERE name LIKE 'lvl%'");
    }

    std::unique_ptr<PrivateServer> server_;
    bool paused_ = false;
};

// The shared connection of a command stays open until the next command connects; by then the
// server has closed it. Every command works at the first press all the same.
TEST_F(Stalls, EveryCommandWorksAtTheFirstPressAfterAnIdleSpell) {
    server_->root_sql("SET GLOBAL wait_timeout=1");
    click(form->show_stats_button);
    expect_no_failure();

    idle_spell();
    log->messages.clear();
    click(form->show_stats_button);
    expect_no_failure();
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);

    idle_spell();
    log->messages.clear();
    click(form->execute_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    EXPECT_EQ(generated(), 300);

    idle_spell();
    log->messages.clear();
    click(form->delete_button);
    expect_no_failure();
    EXPECT_EQ(generated(), 0);

    idle_spell();
    log->messages.clear();
    click(form->repair_button);
    expect_no_failure();
    EXPECT_EQ(form->repair_button->caption(), "Repaired");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM npc_types WHERE loottable_id=0"), 0);

    idle_spell();
    log->messages.clear();
    click(form->rules_button);
    ASSERT_NE(rules_window().get(), nullptr);
    idle_spell();
    click(rules_window().get()->test_button);
    expect_no_failure();
    ASSERT_EQ(log->messages.size(), 1u) << testing::joined(log->messages);
    EXPECT_EQ(log->messages[0].rfind("Query Passed: ", 0), 0u) << log->messages[0];
    EXPECT_EQ(testing::dangling_rows(*db), 0);
}

// A server that is gone when a command connects gives the connection message, not a run-time
// error from a connection of the command before.
TEST_F(Stalls, AServerGoneBetweenTwoCommandsGivesTheConnectionMessage) {
    click(form->show_stats_button);
    expect_no_failure();
    ASSERT_NO_FATAL_FAILURE(server_->kill_now());
    // Past the time in which a connection just used counts as fresh and is not asked.
    std::this_thread::sleep_for(1500ms);
    log->messages.clear();
    ::testing::internal::CaptureStderr();
    click(form->execute_button);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log->messages, std::vector<std::string>{connection_failed_message});
    EXPECT_EQ(log->program_ends, std::vector<int>{1});
    const std::vector<std::string> reasons = testing::program_lines(told);
    ASSERT_EQ(reasons.size(), 1u) << told;
    EXPECT_NE(reasons[0].find("the database connection failed: SQLSTATE "), std::string::npos)
        << reasons[0];

    ASSERT_NO_FATAL_FAILURE(server_->restart());
    EXPECT_EQ(generated(), 0);
    restart_program();
    prepare_fields();
    click(form->execute_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    EXPECT_EQ(generated(), 300);
}

// The server stops answering (SIGSTOP) at a random point of a generation: the command ends
// within the limit as a run-time error (or with the connection message when the stop met a
// connect), every drop is whole, and once the server answers again the next generation works.
TEST_F(Stalls, AServerThatStopsAnsweringEndsTheGenerationWithinTheLimit) {
    odbc::set_wait_limits({3s, 3s});
    const std::uint64_t seed = testing::fault_seed();
    std::mt19937_64 random(seed);
    // The item and NPC queries, then per drop its id, its row, its entries and its link.
    const long after = std::uniform_int_distribution<long>(1, 300 * 6 * 4 / 5)(random);
    const int pause = std::uniform_int_distribution<int>(0, 2000)(random);
    std::cerr << "seed " << seed << ": stop after statement " << after << " + " << pause << " us\n";

    long statements_at_end = -1;
    long statements_sent = 0;
    std::string told;
    const auto start = Clock::now();
    {
        testing::ServerKiller stopper(*server_, after, pause, SIGSTOP);
        set_end_program_handler([&](int status) {
            log->program_ends.push_back(status);
            statements_at_end = stopper.statements_seen();
        });
        ::testing::internal::CaptureStderr();
        click(form->execute_button);
        told = ::testing::internal::GetCapturedStderr();
        std::cerr << told;
        statements_sent = stopper.statements_seen();
        paused_ = stopper.finish();
    }
    const auto took = Clock::now() - start;
    ASSERT_TRUE(paused_) << "the generation ended before the stop; seed " << seed;
    // The limit is 3 s per wait; a command that hung would run until the server came back.
    EXPECT_LT(took, 30s);

    // Either the stop met a statement, which ends the command with a run-time error and its
    // buttons back, or it met a connect, which ends the program there.
    if (!testing::expect_command_end(*log, told, statements_sent, statements_at_end)) {
        EXPECT_TRUE(form->execute_button->isEnabled());
        EXPECT_TRUE(form->show_stats_button->isEnabled());
    }

    server_->resume();
    paused_ = false;
    EXPECT_EQ(testing::broken_drops(*db, "lvl%", 3), 0);
    EXPECT_EQ(testing::dangling_rows(*db), 0);
    const long long made = generated();
    EXPECT_LT(made, 300);

    if (!log->program_ends.empty()) {
        restart_program();
        prepare_fields();
    }
    log->messages.clear();
    click(form->execute_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    // A commit that the stopped server had received but not answered may still land.
    EXPECT_GE(generated(), made + 300);
    EXPECT_LE(generated(), made + 301);
    EXPECT_EQ(testing::broken_drops(*db, "lvl%", 3), 0);
    EXPECT_EQ(testing::dangling_rows(*db), 0);
}

// A listener that takes the connection and never says a word: the connect gives up within its
// 15 s and the program ends with the connection message.
TEST(NeverAnsweringServer, ConnectGivesUpWithTheConnectionMessage) {
    testing::TestDatabase db;
    testing::MessageLog log;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    db.write_db_ini("host=127.0.0.1;PORT=" + std::to_string(ntohs(address.sin_port)) +
                    "\r\nuser=u\r\npassword=p\r\ndatabase=d\r\n");
    testing::reset_shared_state();
    MainWindow window;
    window.load();

    const auto start = Clock::now();
    QTest::mouseClick(window.show_stats_button, Qt::LeftButton);
    const auto took = Clock::now() - start;
    ::close(listener);
    EXPECT_EQ(log.messages, std::vector<std::string>{connection_failed_message});
    EXPECT_EQ(log.program_ends, std::vector<int>{1});
    EXPECT_LT(took, 25s);
    std::cerr << "the connect gave up after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
}

}  // namespace
}  // namespace lootmaker
