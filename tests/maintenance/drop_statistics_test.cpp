/*
 * Tests the statistics button, which fills eight count columns, one per level range, with twelve
 * per-category counts of lootdrop rows whose names match a generated name. The tests seed drops,
 * press the button and check the queries sent, what the server prepared and executed, the label
 * captions, the progress line, the buttons' enabled state, and how the window is restored when a
 * query is refused. Statement observers sample the window as each query goes out. Queued
 * invocations run only when events are next processed, which shows where the press lets the event
 * loop run.
 */
#include <QApplication>
#include <QMetaObject>
#include <map>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_categories.h"
#include "main_window/main_window_layout.h"
#include "maintenance/drop_statistics.h"
#include "maintenance/maintenance_sql.h"
#include "maintenance/seed.h"
#include "platform/text.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using testing::add_drop;

// The level ranges in column order: column i+1 holds entries[i], and queries go out range by range
// in this order.
const char* const entries[] = {"01-10", "11-20", "21-30", "31-40",
                               "41-50", "51-60", "61-99", "65-99"};

// Twelve counts, each line ended by CR LF.
std::string column_of(const std::vector<int>& counts) {
    // For example, {1, 0} gives "1\r\n0\r\n", and an empty vector gives an empty string.
    std::string text;
    for (int count : counts) {
        text += std::to_string(count) + "\r\n";
    }
    return text;
}

std::string zeros() {
    // This is the caption of a column in which no drop was found.
    return column_of(std::vector<int>(12, 0));
}

class DropStatistics : public testing::MainWindowTest {
  protected:
    void run() { click(form->show_stats_button); }
    void expect_columns(const std::vector<std::string>& columns) {
        // columns[0] is compared with count_labels[1], so the count labels are used from index 1.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(form->count_labels[i + 1]->caption(), columns[i]) << "column " << i + 1;
        }
    }
};

// What the window shows while each count query goes out.
struct Moment {
    std::string statement;
    // This is the right end of the progress line when the query went out.
    float progress_x2;
    std::vector<std::string> columns;
    // This is true if any of the five action buttons was enabled at that moment.
    bool others_enabled;
};

class Watch {
  public:
    explicit Watch(MainWindow* form) {
        // The snapshot is taken before the query runs, so the column being filled does not yet
        // hold this query's count.
        odbc::set_statement_observer([this, form](std::string_view statement) {
            Moment moment{std::string(statement), form->progress_line.x2(), {}, false};
            for (int i = 1; i <= 8; ++i) {
                moment.columns.push_back(form->count_labels[i]->caption());
            }
            moment.others_enabled =
                form->delete_button->isEnabled() || form->execute_button->isEnabled() ||
                form->show_stats_button->isEnabled() || form->repair_button->isEnabled() ||
                form->remove_list_button->isEnabled();
            moments.push_back(moment);
            // Runs at the next pump of events.
            if (moments.size() % 12 == 1) {
                // This is queued at the first query of each range (moment 1, 13, 25, ...). It
                // records how many queries had gone out when events next ran, so {12, 24, ...}
                // means one pump after each range's twelve counts.
                QMetaObject::invokeMethod(
                    qApp, [this] { pumped_after.push_back(moments.size()); }, Qt::QueuedConnection);
            }
        });
    }
    // The observer captures this, so it must be cleared before the Watch goes away.
    ~Watch() { odbc::set_statement_observer({}); }
    std::vector<Moment> moments;
    std::vector<std::size_t> pumped_after;
};

TEST_F(DropStatistics, EmptyDatabaseSendsTheNinetySixQueriesInOrder) {
    testing::StatementLog statements;
    run();
    std::vector<std::string> expected;
    for (const char* entry : entries) {
        // The queries are range-major, with the categories in loot_categories order. The name is
        // built from statistics_name, which may differ from the name the generator writes.
        for (const LootCategory& category : loot_categories) {
            expected.push_back("select count(id) from lootdrop where lootdrop.name = 'lvl_" +
                               std::string(entry) + "_CUSTOM_" + category.statistics_name + "'");
        }
    }
    EXPECT_EQ(statements.statements, expected);
    EXPECT_EQ(expected[0],
              "select count(id) from lootdrop where lootdrop.name = 'lvl_01-10_CUSTOM_armour'");
    EXPECT_EQ(expected[7],
              "select count(id) from lootdrop where lootdrop.name = 'lvl_01-10_CUSTOM_potions'");
    EXPECT_EQ(expected[95],
              "select count(id) from lootdrop where lootdrop.name = 'lvl_65-99_CUSTOM_high level "
              "augment items/Solvents'");
    expect_columns(std::vector<std::string>(8, zeros()));
    EXPECT_EQ(form->status_label->caption(), ">Ready");
    // After a successful press the progress line ends at 11210 and the connection stays open.
    EXPECT_FLOAT_EQ(form->progress_line.x2(), 11210);
    EXPECT_EQ(session.sql, expected.back());
    EXPECT_FALSE(session.rs.is_open());
    ASSERT_NE(session.conn, nullptr);
    EXPECT_TRUE(session.conn->is_open());
    EXPECT_TRUE(log->messages.empty());
}

// The statement counters of the program's connection, read over it. Once the read's own text
// is cached, each read adds the same to them; that share is left out.
class ConnectionCounters {
  public:
    using Counts = std::map<std::string, long long>;
    // Reads from this query are left out of the general log comparison below.
    static constexpr const char* read_query =
        "SHOW SESSION STATUS WHERE Variable_name IN ('Com_stmt_prepare', 'Com_stmt_execute')";

    ConnectionCounters() {
        // The warm-up reads let the query's own text become cached first. The difference between
        // the next two reads is then what one read adds. For example, execute 40 then 41 gives an
        // own share of 1.
        for (int warm = 0; warm < 3; ++warm) {
            read();
        }
        const Counts before = read();
        last_ = read();
        for (const auto& [name, value] : last_) {
            own_share_[name] = value - before.at(name);
        }
    }
    // What the connection ran since the last call, the reads left out.
    Counts since_last() {
        const Counts now = read();
        Counts ran;
        for (const auto& [name, value] : now) {
            // One read is subtracted because since_last performs a read itself.
            ran[name] = value - last_.at(name) - own_share_.at(name);
        }
        last_ = now;
        return ran;
    }

  private:
    static Counts read() {
        Counts counts;
        for (const auto& row : session.conn->query(read_query).rows) {
            counts[row.at(0).as_text()] = static_cast<long long>(row.at(1).as_number());
        }
        return counts;
    }
    Counts last_;
    Counts own_share_;
};

long long connection_id() {
    // This is the server's id for the session's connection, used to select its rows from the
    // general log.
    return static_cast<long long>(
        session.conn->query("SELECT CONNECTION_ID()").rows.at(0).at(0).as_number());
}

// What the server ran is the same 96 counts, now one prepared count executed with each name
// bound: prepared once on a connection, and not again while the pool keeps the connection.
TEST_F(DropStatistics, TheServerExecutesOnePreparedCountPerName) {
    add_drop(*db, 1, "lvl_11-20_CUSTOM_armour", 5);
    std::vector<std::vector<std::string>> expected = {
        {"Prepare", "select count(id) from lootdrop where lootdrop.name = ?"}};
    // The expected log has two presses of 96 executes each, after the single Prepare.
    for (int press = 0; press < 2; ++press) {
        for (const char* entry : entries) {
            for (const LootCategory& category : loot_categories) {
                expected.push_back({"Execute", maintenance_sql::drop_count_query(
                                                   entry, category.statistics_name)});
            }
        }
    }
    // Connecting first lets the id, the counters and the log all refer to the connection the
    // presses will use.
    session.connect_db();
    const long long id = connection_id();
    ConnectionCounters counters;
    testing::start_general_log(*db);
    run();
    const ConnectionCounters::Counts first = counters.since_last();
    run();
    const ConnectionCounters::Counts second = counters.since_last();
    testing::stop_general_log(*db);
    // The same id after both presses shows the pooled connection was reused.
    EXPECT_EQ(connection_id(), id) << "both presses ran on the pooled connection";

    // The log is the server's: it holds what runs on other tests' connections too.
    std::vector<std::vector<std::string>> logged;
    for (auto& row : db->rows("SELECT command_type, argument FROM mysql.general_log WHERE "
                              "thread_id=" +
                              std::to_string(id))) {
        if (row.at(1) != ConnectionCounters::read_query) {
            logged.push_back(std::move(row));
        }
    }
    EXPECT_EQ(logged, expected);
    // The first press prepares once and executes 96 times; the second only executes.
    EXPECT_EQ(first,
              (ConnectionCounters::Counts{{"Com_stmt_execute", 96}, {"Com_stmt_prepare", 1}}));
    EXPECT_EQ(second,
              (ConnectionCounters::Counts{{"Com_stmt_execute", 96}, {"Com_stmt_prepare", 0}}));
    // The 11-20 armour drop is the first line of column 2.
    EXPECT_EQ(form->count_labels[2]->caption(), column_of({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DropStatistics, CountsLandInTheirCells) {
    add_drop(*db, 1, "lvl_01-10_CUSTOM_weapon", 5);
    add_drop(*db, 2, "lvl_01-10_CUSTOM_weapon", 5);
    add_drop(*db, 3, "lvl_01-10_CUSTOM_weapon", 6);
    // The generator writes "Potions"; the grid asks for "potions".
    add_drop(*db, 4, "lvl_21-30_CUSTOM_Potions", 6);
    add_drop(*db, 5, "lvl_61-99_CUSTOM_high level augment items/Solvents", 6);
    add_drop(*db, 6, "lvl_65-99_CUSTOM_Ales/Drinks", 6);
    add_drop(*db, 7, "lvl_65-99_CUSTOM_Ales/Drinks", 6);
    // None of these is a generated drop name.
    int id = 100;
    // Near misses must be counted nowhere: a plural, a space for "_CUSTOM_", an X for the
    // underscore, or reversed or reworded category names.
    for (const char* name : {"fixed_by_BRASKEL", "lvl_01-10_CUSTOM_weapons", "lvl_01-10 weapon",
                             "lvlX01-10_CUSTOM_weapon", "lvl_01-10_CUSTOM_Drinks/Ales",
                             "lvl_01-10_CUSTOM_idols,charms,trinkets"}) {
        add_drop(*db, id++, name, 6);
    }
    select_level("31-40");
    // The selected range and category do not change which counts are shown.
    select_category(4);
    run();
    // Index is category position: three weapon drops at 1 in column 1. The capitalised Potions is
    // still counted at 7, so the name comparison ignores case. The other two are 61-99's 11th
    // category and two at 65-99's 9th.
    std::vector<int> first(12, 0), third(12, 0), seventh(12, 0), eighth(12, 0);
    first[1] = 3;
    third[7] = 1;
    seventh[11] = 1;
    eighth[9] = 2;
    expect_columns({column_of(first), zeros(), column_of(third), zeros(), zeros(), zeros(),
                    column_of(seventh), column_of(eighth)});
}

TEST_F(DropStatistics, EveryCategoryOfTheGeneratorIsCounted) {
    int id = 1;
    for (const char* entry : entries) {
        for (const LootCategory& category : loot_categories) {
            add_drop(*db, id++, std::string("lvl_") + entry + "_CUSTOM_" + category.name, 1, 0);
        }
    }
    run();
    expect_columns(std::vector<std::string>(8, column_of(std::vector<int>(12, 1))));
}

TEST_F(DropStatistics, ASecondPressShowsTheSameCounts) {
    // A second press replaces the counts rather than adding to them.
    add_drop(*db, 1, "lvl_11-20_CUSTOM_armour", 5);
    run();
    const std::string second_column = form->count_labels[2]->caption();
    ASSERT_EQ(second_column.substr(0, 3), "1\r\n");
    run();
    EXPECT_EQ(form->count_labels[2]->caption(), second_column);
    EXPECT_EQ(form->count_labels[1]->caption(), zeros());
}

TEST_F(DropStatistics, ProgressColumnsAndEventsStepByEntry) {
    run();  // the columns now hold the counts of an earlier press
    add_drop(*db, 1, "lvl_41-50_CUSTOM_shields", 5);
    Watch watch(form);
    run();
    ASSERT_EQ(watch.moments.size(), 96u);
    for (std::size_t q = 0; q < 96; ++q) {
        const std::size_t entry = q / 12;
        const Moment& moment = watch.moments[q];
        // For example, range 0 gives 9976.25 and range 7 gives 11210, the final value.
        EXPECT_FLOAT_EQ(moment.progress_x2, 9800.0f + 176.25f * static_cast<float>(entry + 1)) << q;
        EXPECT_FALSE(moment.others_enabled) << q;
        // Columns to the right still hold the zeros of the earlier press.
        for (std::size_t c = entry + 1; c < 8; ++c) {
            EXPECT_EQ(moment.columns[c], zeros()) << "old counts stay right of the current one";
        }
        // A query's count lands only after it is sent, so at query 17 (range 1) the column holds
        // five lines.
        std::vector<int> written(q % 12, 0);
        if (entry == 4 && written.size() > 4) {
            written[4] = 1;
        }
        EXPECT_EQ(moment.columns[entry], column_of(written)) << "emptied just before its counts";
    }
    // Events run once after each range's twelve counts, and never in between.
    EXPECT_EQ(watch.pumped_after, (std::vector<std::size_t>{12, 24, 36, 48, 60, 72, 84, 96}));
    EXPECT_FLOAT_EQ(form->progress_line.x2(), 11210);
    std::vector<int> fifth(12, 0);
    fifth[4] = 1;
    EXPECT_EQ(form->count_labels[5]->caption(), column_of(fifth));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(form->delete_button),
                                    static_cast<QAbstractButton*>(form->execute_button),
                                    static_cast<QAbstractButton*>(form->show_stats_button),
                                    static_cast<QAbstractButton*>(form->repair_button),
                                    static_cast<QAbstractButton*>(form->remove_list_button)}) {
        // Every button disabled during the press is enabled again afterwards.
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
}

TEST_F(DropStatistics, TheWindowShowsEachColumnWhenEventsRun) {
    add_drop(*db, 1, "lvl_11-20_CUSTOM_weapon", 2);
    std::vector<QString> shown_at_pumps;
    std::size_t sent = 0;
    odbc::set_statement_observer([&](std::string_view) {
        // After each range's 12th query, the label's displayed text is read at the next pump.
        if (++sent % 12 == 0) {
            const std::size_t column = sent / 12;
            QMetaObject::invokeMethod(
                qApp, [&, column] { shown_at_pumps.push_back(form->count_labels[column]->text()); },
                Qt::QueuedConnection);
        }
    });
    run();
    odbc::set_statement_observer({});
    ASSERT_EQ(shown_at_pumps.size(), 8u);
    for (std::size_t c = 0; c < 8; ++c) {
        // What the label displays at the pump must already equal its final caption.
        EXPECT_EQ(shown_at_pumps[c], to_display(form->count_labels[c + 1]->caption())) << c + 1;
    }
    EXPECT_EQ(shown_at_pumps[1], to_display(column_of({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
}

// The rename is queued at query 12 and runs at the pump after range 1, so query 13 is refused.
// Column 1 is complete, column 2 was emptied before its first count, and column 3 was never
// reached.
TEST_F(DropStatistics, AQueryRefusedWithinAnEntryLeavesItsCountsShown) {
    std::size_t sent = 0;
    odbc::set_statement_observer([&](std::string_view) {
        // The table goes at the first pump, so the second entry's first count is refused.
        if (++sent == 12) {
            QMetaObject::invokeMethod(
                qApp, [&] { db->exec("RENAME TABLE lootdrop TO lootdrop_away"); },
                Qt::QueuedConnection);
        }
    });
    form->count_labels[2]->set_caption("old");
    form->count_labels[3]->set_caption("old");
    run();
    odbc::set_statement_observer({});
    EXPECT_EQ(sent, 13u);
    ASSERT_EQ(log->messages.size(), 1u);
    // 1146 is the server's error for a missing table.
    EXPECT_EQ(log->messages[0].rfind("Run-time error '1146':", 0), 0u) << log->messages[0];
    EXPECT_EQ(form->count_labels[1]->caption(), zeros());
    EXPECT_EQ(form->count_labels[2]->caption(), "");
    EXPECT_EQ(form->count_labels[3]->caption(), "old");
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(form->count_labels[c]->text(), to_display(form->count_labels[c]->caption())) << c;
    }
}

TEST_F(DropStatistics, AButtonDisabledBeforeStaysDisabled) {
    // Restoring the buttons must re-enable only those that were enabled before the press.
    form->repair_button->setEnabled(false);
    run();
    EXPECT_FALSE(form->repair_button->isEnabled());
    EXPECT_TRUE(form->delete_button->isEnabled());
    EXPECT_TRUE(form->show_stats_button->isEnabled());
}

TEST_F(DropStatistics, ARefusedQueryRestoresTheWindow) {
    db->exec("RENAME TABLE lootdrop TO lootdrop_away");
    form->count_labels[1]->set_caption("old");
    form->count_labels[2]->set_caption("old");
    testing::StatementLog statements;
    run();
    // The very first count is refused, so only one statement goes out.
    EXPECT_EQ(statements.statements.size(), 1u);
    ASSERT_EQ(log->messages.size(), 1u);
    EXPECT_EQ(log->messages[0].rfind("Run-time error '1146':\r\n\r\n", 0), 0u) << log->messages[0];
    EXPECT_TRUE(log->program_ends.empty());
    // Recovery shows ">READY", while a finished press shows ">Ready".
    EXPECT_EQ(form->status_label->caption(), ">READY");
    EXPECT_FLOAT_EQ(form->progress_line.x2(), 11210);
    // Column 1 was emptied before its first count; column 2 keeps its old caption.
    EXPECT_EQ(form->count_labels[1]->caption(), "");
    EXPECT_EQ(form->count_labels[2]->caption(), "old");
    EXPECT_TRUE(form->show_stats_button->isEnabled());
    EXPECT_TRUE(form->delete_button->isEnabled());
}

}  // namespace
}  // namespace lootmaker
