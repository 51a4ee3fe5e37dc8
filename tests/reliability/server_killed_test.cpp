// The server dies (SIGKILL) in the middle of a generation, a deletion or a repair. Afterwards
// every drop in the database is whole, nothing points at a drop that is gone, and the program
// told of the failure by its convention and went on.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "database/db_session.h"
#include "main_window/main_window.h"
#include "main_window/main_window_layout.h"
#include "platform/runtime.h"
#include "private_server.h"
#include "support/command_end.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using testing::PrivateServer;
using testing::ServerKiller;

constexpr int npc_count = 2000;
constexpr int per_drop = 5;

// When the kill comes: within the first statements of the command (its queries, its first
// units of work, its connections), or anywhere up to four fifths of the way.
enum class Moment { early, anywhere };

std::string moment_name(const ::testing::TestParamInfo<Moment>& info) {
    return info.param == Moment::early ? "Early" : "Anywhere";
}

void PrintTo(Moment moment, std::ostream* out) {
    *out << (moment == Moment::early ? "early" : "anywhere");
}

class ServerKilled : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        seed_ = testing::fault_seed();
        random_.seed(seed_);
        server_ = std::make_unique<PrivateServer>();
        MainWindowTest::SetUp();
        // Notes how many statements had gone out when the program ended.
        set_end_program_handler([this](int status) {
            log->program_ends.push_back(status);
            statements_at_end_ = killer_ != nullptr ? killer_->statements_seen() : -1;
        });
        // Loot that was there before: no failure may touch it.
        db->exec("INSERT INTO lootdrop VALUES (1,'hand made')");
        db->exec("INSERT INTO lootdrop_entries VALUES (1,7,1,1,10,0,127,1),(1,8,1,1,10,0,127,1)");
        db->exec("INSERT INTO loottable VALUES (9000,'hand made',1,2,0)");
        db->exec("INSERT INTO loottable_entries VALUES (9000,1,1,50,1,0)");
    }

    void TearDown() override {
        if (server_ && !server_->answering()) {
            server_->restart();
        }
        MainWindowTest::TearDown();
        server_.reset();
    }

    // Clicks the button with a killer armed for a random moment of `statements` expected ones.
    void click_and_kill(QAbstractButton* button, long statements, Moment moment) {
        const long last = moment == Moment::early ? 40 : statements * 4 / 5;
        const long after = std::uniform_int_distribution<long>(1, last)(random_);
        const int pause = std::uniform_int_distribution<int>(0, 2000)(random_);
        // Shown with any failure that follows; LOOTMAKER_FAULT_SEED replays the same moment.
        std::cerr << "seed " << seed_ << ": kill after statement " << after << " + " << pause
                  << " us\n";
        ServerKiller killer(*server_, after, pause);
        click_watched(button, killer);
        ASSERT_TRUE(killer.finish()) << "the command ended before the kill (" << statements_sent_
                                     << " statements); seed " << seed_;
        server_->restart();
    }

    // Clicks the button while `killer` counts its statements, keeping what went to standard
    // error.
    void click_watched(QAbstractButton* button, ServerKiller& killer) {
        killer_ = &killer;
        ::testing::internal::CaptureStderr();
        click(button);
        told_ = ::testing::internal::GetCapturedStderr();
        std::cerr << told_;
        statements_sent_ = killer.statements_seen();
        killer_ = nullptr;
    }

    // Clicks the button with the server already gone, counting the statements.
    void click_without_server(QAbstractButton* button) {
        ServerKiller counter(*server_, std::numeric_limits<long>::max(), 0);
        click_watched(button, counter);
        EXPECT_FALSE(counter.finish());
    }

    // What must hold on either way out of a killed command (`expect_command_end`); after a
    // run-time error, the command's controls are back at rest as `window_at_rest` checks them.
    void expect_the_end(const std::function<void()>& window_at_rest) {
        if (!testing::expect_command_end(*log, told_, statements_sent_, statements_at_end_)) {
            window_at_rest();
        }
    }
    bool program_ended() const { return !log->program_ends.empty(); }
    // After a failure the same program goes on, or, when it ended, its user starts it again.
    void go_on() {
        if (program_ended()) {
            restart_program();
        }
        log->messages.clear();
    }

    // No entry row and no link points at a lootdrop that is not there; the hand-made drop is
    // as it was.
    void expect_nothing_dangling() {
        EXPECT_EQ(testing::dangling_rows(*db), 0);
        EXPECT_EQ(db->column("SELECT name FROM lootdrop WHERE id=1"),
                  std::vector<std::string>{"hand made"});
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries WHERE lootdrop_id=1"), 2);
        EXPECT_EQ(db->column("SELECT loottable_id FROM loottable_entries WHERE lootdrop_id=1"),
                  std::vector<std::string>{"9000"});
    }

    long long count(const std::string& query) { return db->scalar(query); }

    std::uint64_t seed_ = 0;
    std::mt19937_64 random_;
    std::unique_ptr<PrivateServer> server_;
    ServerKiller* killer_ = nullptr;
    std::string told_;
    long statements_sent_ = 0;
    long statements_at_end_ = -1;
};

// The server is gone before the program's first command: no connection was ever made.
TEST_F(ServerKilled, BeforeTheFirstCommandTheProgramEndsWithTheConnectionMessage) {
    ASSERT_NO_FATAL_FAILURE(server_->kill_now());
    click_without_server(form->show_stats_button);
    ASSERT_TRUE(program_ended());
    expect_the_end([] {});
    ASSERT_NO_FATAL_FAILURE(server_->restart());
    expect_nothing_dangling();
}

// The server goes away between two commands and comes back on its own: the program's
// connections from before are of no use, and it makes new ones.
TEST_F(ServerKilled, BetweenCommandsTheNextCommandFailsAndTheOneAfterTheReturnWorks) {
    db->exec("INSERT INTO lootdrop VALUES (2,'lvl_01-10_CUSTOM_armour')");
    click(form->show_stats_button);
    ASSERT_TRUE(log->messages.empty());
    EXPECT_EQ(form->count_labels[1]->caption().substr(0, 3), "1\r\n");
    ASSERT_NO_FATAL_FAILURE(server_->kill_now());
    click_without_server(form->show_stats_button);
    expect_the_end([&] { EXPECT_TRUE(form->show_stats_button->isEnabled()); });
    ASSERT_NO_FATAL_FAILURE(server_->restart());
    go_on();
    click(form->show_stats_button);
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);
    EXPECT_EQ(form->count_labels[1]->caption().substr(0, 3), "1\r\n");
}

class GenerationKilled : public ServerKilled, public ::testing::WithParamInterface<Moment> {};

TEST_P(GenerationKilled, EveryDropIsWholeAndTheNextRunWorks) {
    db->exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq "
        "FROM seq_1_to_" +
        std::to_string(npc_count));
    db->exec(
        "INSERT INTO items (id, itemtype, name) SELECT 100 + seq, 10, 'item' FROM seq_1_to_40");
    form->npc_share_box->setText("101");
    form->items_per_drop_box->setText(std::to_string(per_drop).c_str());

    // The item and NPC queries, then per drop its id, its row, its entries and its link.
    ASSERT_NO_FATAL_FAILURE(
        click_and_kill(form->execute_button, 2 + npc_count * (3 + per_drop), GetParam()));
    const std::string pattern = "lvl\\\\_01-10\\\\_CUSTOM\\\\_%";
    EXPECT_EQ(testing::broken_drops(*db, pattern, per_drop), 0);
    expect_nothing_dangling();
    const long long made = count("SELECT COUNT(*) FROM lootdrop WHERE name LIKE 'lvl%'");
    EXPECT_LT(made, npc_count);
    expect_the_end([&] {
        EXPECT_TRUE(form->execute_button->isEnabled());
        EXPECT_TRUE(form->show_stats_button->isEnabled());
        EXPECT_EQ(form->status_label->caption(), ">Ready");
    });

    // The server is back: the same program generates again without a restart of its own, or
    // the program started again after its end does.
    go_on();
    form->npc_share_box->setText("101");
    form->items_per_drop_box->setText(std::to_string(per_drop).c_str());
    click(form->execute_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM lootdrop WHERE name LIKE 'lvl%'"), made + npc_count);
    EXPECT_EQ(testing::broken_drops(*db, pattern, per_drop), 0);
    expect_nothing_dangling();
}

INSTANTIATE_TEST_SUITE_P(Server, GenerationKilled,
                         ::testing::Values(Moment::early, Moment::anywhere), moment_name);

class DeletionKilled : public ServerKilled, public ::testing::WithParamInterface<Moment> {};

TEST_P(DeletionKilled, AllOrNoneOfTheRangeGoesAndTheNextDeletionWorks) {
    // Generated drops 101.. of the selected range, and 30 of another range that must stay.
    const auto add_drops = [&](int first, int count, const std::string& name) {
        const std::string n = std::to_string(count);
        const std::string base = std::to_string(first - 1);
        db->exec("INSERT INTO lootdrop SELECT " + base + " + seq, '" + name + "' FROM seq_1_to_" +
                 n);
        db->exec("INSERT INTO lootdrop_entries SELECT " + base +
                 " + d.seq, 100 + i.seq, 1, 1, 10, 0, 127, 1 FROM seq_1_to_" + n + " d, seq_1_to_" +
                 std::to_string(per_drop) + " i");
        db->exec("INSERT INTO loottable_entries SELECT d.seq, " + base +
                 " + d.seq, 1, 50, 1, 0 FROM seq_1_to_" + n + " d");
    };
    add_drops(101, npc_count, "lvl_01-10_CUSTOM_armour");
    add_drops(101 + npc_count, 30, "lvl_11-20_CUSTOM_armour");

    // The id query, the deletion of the drops, then per drop its entries and its links.
    ASSERT_NO_FATAL_FAILURE(click_and_kill(form->delete_button, 2 + 2 * npc_count, GetParam()));
    const long long left =
        count("SELECT COUNT(*) FROM lootdrop WHERE name='lvl_01-10_CUSTOM_armour'");
    EXPECT_TRUE(left == 0 || left == npc_count) << left << " of the range left";
    EXPECT_EQ(testing::broken_drops(*db, "lvl%", per_drop), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lootdrop WHERE name='lvl_11-20_CUSTOM_armour'"), 30);
    expect_nothing_dangling();
    expect_the_end(
        [&] { EXPECT_EQ(form->delete_button->caption(), main_window_layout::delete_caption); });

    go_on();
    click(form->delete_button);
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lootdrop WHERE name LIKE 'lvl_01-10%'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lootdrop WHERE name='lvl_11-20_CUSTOM_armour'"), 30);
    expect_nothing_dangling();
}

INSTANTIATE_TEST_SUITE_P(Server, DeletionKilled, ::testing::Values(Moment::early, Moment::anywhere),
                         moment_name);

class RepairKilled : public ServerKilled, public ::testing::WithParamInterface<Moment> {
  protected:
    // Repair drops without their four entries, repair loot tables without exactly one link to
    // a drop that is there and exactly one NPC, NPCs whose loot table is not there.
    void expect_repair_whole() {
        EXPECT_LE(count("SELECT COUNT(*) FROM lootdrop WHERE name='fixed_by_BRASKEL'"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM lootdrop d WHERE d.name='fixed_by_BRASKEL' AND "
                        "(SELECT COUNT(*) FROM lootdrop_entries e WHERE e.lootdrop_id=d.id) <> 4"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM loottable t WHERE t.name='fixed_by_BRASKEL' AND "
                        "((SELECT COUNT(*) FROM loottable_entries l JOIN lootdrop d ON "
                        "d.id=l.lootdrop_id WHERE l.loottable_id=t.id) <> 1 OR (SELECT COUNT(*) "
                        "FROM npc_types n WHERE n.loottable_id=t.id) <> 1)"),
                  0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM npc_types n LEFT JOIN loottable t ON "
                        "t.id=n.loottable_id WHERE n.loottable_id<>0 AND t.id IS NULL"),
                  0);
        expect_nothing_dangling();
    }
};

TEST_P(RepairKilled, EveryRepairedNpcIsWholeAndTheRepairCanBeRunAgain) {
    db->exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, 0 "
        "FROM seq_1_to_" +
        std::to_string(npc_count));
    db->exec("INSERT INTO npc_types VALUES (9000, 'kept', 5, 9000)");
    db->exec(
        "INSERT INTO items (id, itemtype, name) VALUES (7,10,'cloth cap'), "
        "(8,10,'rusty sword'), (9,10,'cloth boots'), (10,10,'iron helm'), "
        "(11,10,'rusty shield')");

    // The two queries, the drop with its id and four entries, then per NPC its table's id,
    // the table, its link and the NPC's update.
    ASSERT_NO_FATAL_FAILURE(click_and_kill(form->repair_button, 3 + 5 + 4 * npc_count, GetParam()));
    expect_repair_whole();
    EXPECT_GT(count("SELECT COUNT(*) FROM npc_types WHERE loottable_id=0"), 0);
    EXPECT_EQ(count("SELECT loottable_id FROM npc_types WHERE id=9000"), 9000);
    expect_the_end([&] {
        EXPECT_EQ(form->repair_button->caption(), main_window_layout::repair_caption);
        EXPECT_TRUE(form->repair_button->isEnabled());
    });

    go_on();
    click(form->repair_button);
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);
    EXPECT_EQ(form->repair_button->caption(), "Repaired");
    EXPECT_EQ(count("SELECT COUNT(*) FROM npc_types WHERE loottable_id=0"), 0);
    expect_repair_whole();
}

INSTANTIATE_TEST_SUITE_P(Server, RepairKilled, ::testing::Values(Moment::early, Moment::anywhere),
                         moment_name);

}  // namespace
}  // namespace lootmaker
