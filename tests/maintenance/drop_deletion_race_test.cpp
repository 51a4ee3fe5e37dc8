// The deletion against another session that writes drops at the same time: a drop that the
// deletion removes keeps no entry and no link, and a drop that the other session commits
// meanwhile is deleted whole or kept whole. Each moment is made to happen: the other session
// writes from the deletion's statement observer, or holds its unit open until the deletion waits.

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/db_error.h"
#include "database/odbc.h"
#include "maintenance/seed.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The statements of one generated drop as the generator writes them, in one unit.
std::vector<std::string> drop_statements(int id, const std::string& name) {
    const std::string n = std::to_string(id);
    return {"INSERT INTO lootdrop (id,name) values (" + n + ",\"" + name + "\")",
            "INSERT INTO lootdrop_entries values (" + n + ",701,1,1,10,0,127,1)",
            "INSERT INTO lootdrop_entries values (" + n + ",702,1,1,10,0,127,1)",
            "INSERT INTO loottable_entries values (40," + n + ",1,50,1,0)"};
}

// Another client of the database: a session of its own on a thread of its own, so that it can
// wait for the deletion's locks while the deletion goes on. Its statements reach the program's
// statement observer from that thread; the observers here act on the main thread's alone.
class OtherWriter {
  public:
    explicit OtherWriter(const std::string& connection_string)
        : connection_(connection_string),
          id_(connection_.query("SELECT CONNECTION_ID()").rows.at(0).at(0).as_text()) {}
    ~OtherWriter() { join(); }

    // Writes the statements in one unit and commits it; with `commit_when_others_wait`, holds
    // the unit open until another session waits for a lock.
    void start(std::vector<std::string> statements, bool commit_when_others_wait = false) {
        thread_ = std::thread([this, statements = std::move(statements), commit_when_others_wait] {
            try {
                connection_.begin();
                const auto start = Clock::now();
                for (const std::string& statement : statements) {
                    const auto before = Clock::now();
                    connection_.execute(statement);
                    took_.emplace_back(statement, Clock::now() - before);
                }
                waited_ = Clock::now() - start;
                written_ = true;
                if (commit_when_others_wait) {
                    others_waited_ = wait_until([&] { return another_session_waits(); });
                }
                connection_.commit();
            } catch (const std::exception& error) {
                error_ = error.what();
            }
            done_ = true;
        });
    }

    // Waits until this session waits for a lock or has ended its unit; true if it waited.
    bool blocked_or_done(odbc::Connection& probe) {
        return wait_until([&] { return waits_for_a_lock(probe, id_); });
    }

    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool done() const { return done_; }
    // Its statements have run; its unit may still be open.
    bool written() const { return written_; }
    const std::string& id() const { return id_; }
    const std::string& error() const { return error_; }
    bool others_waited() const { return others_waited_; }
    // How long its statements took, waits included, all and each.
    Clock::duration statements_took() const { return waited_; }
    const std::vector<std::pair<std::string, Clock::duration>>& each_took() const { return took_; }

  private:
    // Whether the session waits for a lock now, from the engine's live status. Its transaction
    // tables in information_schema are a cache that is renewed only when it has gone unread for
    // 0.1 s, which tests polling at the same time keep from happening.
    static bool waits_for_a_lock(odbc::Connection& probe, const std::string& session) {
        const std::string status =
            probe.query("SHOW ENGINE INNODB STATUS").rows.at(0).at(2).as_text();
        const std::size_t at = status.find("MariaDB thread id " + session + ",");
        if (at == std::string::npos) {
            return false;
        }
        const std::size_t transaction = status.rfind("---TRANSACTION", at);
        return transaction != std::string::npos && status.find("LOCK WAIT", transaction) < at;
    }

    // Another session of this database waits for a lock (other tests share the server).
    bool another_session_waits() {
        for (const auto& row :
             connection_
                 .query("SELECT id FROM information_schema.processlist WHERE db=DATABASE() AND "
                        "id<>CONNECTION_ID()")
                 .rows) {
            if (waits_for_a_lock(connection_, row.at(0).as_text())) {
                return true;
            }
        }
        return false;
    }

    // Polls until `holds` (true) or, when another thread asks, until the unit has ended (false);
    // bounded.
    template <typename Holds>
    bool wait_until(Holds holds) {
        const bool own_thread = std::this_thread::get_id() == thread_.get_id();
        const auto give_up = Clock::now() + 20s;
        while (Clock::now() < give_up) {
            if (holds()) {
                return true;
            }
            if (done_ && !own_thread) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    odbc::Connection connection_;
    std::string id_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<bool> written_{false};
    std::string error_;
    bool others_waited_ = false;
    Clock::duration waited_{};
    std::vector<std::pair<std::string, Clock::duration>> took_;
};

// A drop's rows: 0 when it is gone whole, 4 when it is whole.
long long rows_of(testing::TestDatabase& db, int id) {
    return db.scalar("SELECT COUNT(*) FROM lootdrop WHERE id=" + std::to_string(id)) +
           testing::count_of(db, "lootdrop_entries", id) +
           testing::count_of(db, "loottable_entries", id);
}

// When the other session's drop comes.
enum class When {
    committed_before_the_read,
    committing_while_the_read_waits,  // its unit is open when the read comes
    between_the_read_and_the_deletion,
    during_the_deletion,
    after_the_commit,
};

struct RaceCase {
    const char* name;
    When when;
    // The range's drop of the other session is there afterwards (else it went whole).
    bool kept;
    // The other session waited for the deletion.
    bool waited;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
    *out << c.name;
}

class DeletionRace : public testing::MainWindowTest,
                     public ::testing::WithParamInterface<RaceCase> {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        testing::add_drop(*db, 11, "lvl_01-10_CUSTOM_armour", 40);
        testing::add_drop(*db, 12, "lvl_01-10_CUSTOM_weapon", 40);
        testing::add_drop(*db, 30, "lvl_21-30_CUSTOM_armour", 40);
    }

    // Runs `write` from the program's observer, on the main thread, before the first statement
    // that starts with `prefix`; `finish` runs after the click, before the observer goes.
    void click_writing_before(const std::string& prefix, const std::function<void()>& write,
                              const std::function<void()>& finish) {
        const auto main = std::this_thread::get_id();
        bool written = false;
        bool inside = false;
        odbc::set_statement_observer([&](std::string_view statement) {
            if (std::this_thread::get_id() != main || inside || written ||
                !statement.starts_with(prefix)) {
                return;
            }
            inside = true;
            write();
            written = true;
            inside = false;
        });
        click(form->delete_button);
        finish();
        odbc::set_statement_observer({});
        EXPECT_TRUE(written) << "no statement began with " << prefix;
    }
};

TEST_P(DeletionRace, NoDroppedDropKeepsARowAndEveryOtherDropIsWhole) {
    const RaceCase& c = GetParam();
    OtherWriter range_writer(db->connection_string());
    OtherWriter other_range_writer(db->connection_string());
    odbc::Connection probe(db->connection_string());
    bool waited = false;
    const auto join_both = [&] {
        range_writer.join();
        other_range_writer.join();
    };
    const auto write_both = [&] {
        range_writer.start(drop_statements(50, "lvl_01-10_CUSTOM_Potions"));
        other_range_writer.start(drop_statements(60, "lvl_11-20_CUSTOM_armour"));
        waited = range_writer.blocked_or_done(probe);
        other_range_writer.blocked_or_done(probe);
    };

    switch (c.when) {
        case When::committed_before_the_read:
            write_both();
            range_writer.join();
            other_range_writer.join();
            click(form->delete_button);
            break;
        case When::committing_while_the_read_waits:
            range_writer.start(drop_statements(50, "lvl_01-10_CUSTOM_Potions"), true);
            other_range_writer.start(drop_statements(60, "lvl_11-20_CUSTOM_armour"));
            other_range_writer.join();
            // Its unit holds the new drop, uncommitted, when the id read comes.
            while (!range_writer.written() && !range_writer.done()) {
                std::this_thread::sleep_for(1ms);
            }
            click(form->delete_button);
            range_writer.join();
            EXPECT_TRUE(range_writer.others_waited()) << "the deletion never waited for it";
            break;
        case When::between_the_read_and_the_deletion:
            click_writing_before("DELETE FROM lootdrop WHERE", write_both, join_both);
            break;
        case When::during_the_deletion:
            click_writing_before("DELETE FROM loottable_entries", write_both, join_both);
            break;
        case When::after_the_commit:
            click(form->delete_button);
            write_both();
            break;
    }
    range_writer.join();
    other_range_writer.join();
    EXPECT_EQ(range_writer.error(), "");
    EXPECT_EQ(other_range_writer.error(), "");
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);

    EXPECT_EQ(waited, c.waited);
    EXPECT_EQ(rows_of(*db, 50), c.kept ? 4 : 0);
    EXPECT_EQ(rows_of(*db, 60), 4) << "another range's drop is untouched";
    EXPECT_EQ(rows_of(*db, 11), 0);
    EXPECT_EQ(rows_of(*db, 12), 0);
    EXPECT_EQ(rows_of(*db, 30), 4);
    EXPECT_EQ(testing::dangling_rows(*db), 0);
}

const RaceCase race_cases[] = {
    {"CommittedBeforeTheRead", When::committed_before_the_read, false, false},
    {"CommittingWhileTheReadWaits", When::committing_while_the_read_waits, false, false},
    {"BetweenTheReadAndTheDeletion", When::between_the_read_and_the_deletion, true, true},
    {"DuringTheDeletion", When::during_the_deletion, true, true},
    {"AfterTheCommit", When::after_the_commit, true, false},
};

INSTANTIATE_TEST_SUITE_P(Writer, DeletionRace, ::testing::ValuesIn(race_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What another writer sees while a large deletion runs: a generator-style unit of the same range
// and one of another range start when the deletion has deleted the drops by name and works
// through their entries. The same range's writer waits until the deletion commits, then stands
// whole. How long the waits take is printed, not asserted: it depends on the machine. The
// deletion stays small enough to end well within the server's lock wait timeout on a loaded
// machine, where the writers would fail instead of waiting.
class DeletionUnderLoad : public testing::MainWindowTest {};

TEST_F(DeletionUnderLoad, WritersWaitForTheWholeDeletionAndStayWhole) {
    constexpr int drops = 2'000;
    const std::string n = std::to_string(drops);
    db->exec_all({
        "INSERT INTO lootdrop SELECT seq, 'lvl_01-10_CUSTOM_armour' FROM seq_1_to_" + n,
        "INSERT INTO lootdrop_entries SELECT d.seq, 700 + i.seq, 1, 1, 10, 0, 127, 1 FROM "
        "seq_1_to_" +
            n + " d, seq_1_to_5 i",
        "INSERT INTO loottable_entries SELECT 40, seq, 1, 50, 1, 0 FROM seq_1_to_" + n,
        "INSERT INTO lootdrop VALUES (20001, 'lvl_21-30_CUSTOM_armour')",
    });
    const auto generator_unit = [](int id, const std::string& name) {
        std::vector<std::string> statements = {"SELECT MAX(id) FROM lootdrop"};
        for (const std::string& statement : drop_statements(id, name)) {
            statements.push_back(statement);
        }
        return statements;
    };
    OtherWriter same_range(db->connection_string());
    OtherWriter other_range(db->connection_string());
    odbc::Connection probe(db->connection_string());
    const std::string lock_wait_timeout =
        probe.query("SELECT @@innodb_lock_wait_timeout").rows.at(0).at(0).as_text();

    const auto main = std::this_thread::get_id();
    bool started = false;
    bool same_range_waited = false;
    // Statements of the deletion that went out after the same range's writer had written.
    int sent_after_the_writer = 0;
    Clock::time_point writers_start;
    Clock::time_point last_statement;
    odbc::set_statement_observer([&](std::string_view statement) {
        if (std::this_thread::get_id() != main) {
            return;
        }
        last_statement = Clock::now();
        if (started) {
            sent_after_the_writer += same_range.written() ? 1 : 0;
            return;
        }
        if (!statement.starts_with("DELETE FROM lootdrop_entries")) {
            return;
        }
        started = true;
        writers_start = Clock::now();
        same_range.start(generator_unit(30001, "lvl_01-10_CUSTOM_weapon"));
        other_range.start(generator_unit(30002, "lvl_11-20_CUSTOM_weapon"));
        // The deletion goes on only once the writer waits for it (or has written past it).
        same_range_waited = same_range.blocked_or_done(probe);
    });
    const auto click_start = Clock::now();
    click(form->delete_button);
    const auto deletion_end = Clock::now();
    same_range.join();
    other_range.join();
    odbc::set_statement_observer({});

    ASSERT_TRUE(started);
    EXPECT_TRUE(log->messages.empty()) << testing::joined(log->messages);
    EXPECT_EQ(same_range.error(), "");
    EXPECT_EQ(other_range.error(), "");
    EXPECT_TRUE(same_range_waited) << "the same range's writer never waited for the deletion";
    EXPECT_EQ(sent_after_the_writer, 0) << "the same range's writer wrote before the commit";
    EXPECT_EQ(rows_of(*db, 30001), 4);
    EXPECT_EQ(rows_of(*db, 30002), 4);
    EXPECT_EQ(db->column("SELECT id FROM lootdrop ORDER BY id"),
              (std::vector<std::string>{"20001", "30001", "30002"}));
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries"), 4);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loottable_entries"), 2);
    EXPECT_EQ(testing::dangling_rows(*db), 0);

    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto ms = [](Clock::duration d) { return duration_cast<milliseconds>(d).count(); };
    std::cerr << "deletion of " << drops << " drops: " << ms(deletion_end - click_start)
              << " ms; writers started " << ms(writers_start - click_start)
              << " ms in, the deletion's last statement went out "
              << ms(last_statement - writers_start) << " ms after that; innodb_lock_wait_timeout "
              << lock_wait_timeout << " s\n";
    for (const OtherWriter* writer : {&same_range, &other_range}) {
        std::cerr << (writer == &same_range ? "same range" : "other range")
                  << " writer: " << ms(writer->statements_took()) << " ms in all;";
        for (const auto& [statement, took] : writer->each_took()) {
            std::cerr << " [" << statement.substr(0, statement.find(" values")) << ": " << ms(took)
                      << " ms]";
        }
        std::cerr << "\n";
    }
}

}  // namespace
}  // namespace lootmaker
