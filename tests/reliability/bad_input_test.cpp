// Bad settings files, field texts, pasted lists, rules and databases: the program says so by
// its convention, never crashes, and never loses or half-writes loot.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "custom_list/custom_item_list_window.h"
#include "database/db_ini.h"
#include "database/db_session.h"
#include "loot/loot_state.h"
#include "main_window/main_window.h"
#include "platform/app_error.h"
#include "platform/message_box.h"
#include "platform/runtime.h"
#include "rules/rules_window.h"
#include "support/captures.h"
#include "support/main_window_fixture.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

using namespace std::string_literals;

// A message that starts with this prefix counts as a run-time error in expect_outcome; any other
// single message counts as a refusal.
constexpr const char* run_time_error = "Run-time error '";

// How a command ended: by its own message, by a run-time error that ended only the command, or
// with the connection message and the end of the program.
enum class Ends { completed, refused, run_time_error, program_end };

// Pairs how a command must end with the text its message starts with.
struct Expected {
    Ends ends;
    // The start of the one message shown (for completed: all messages, joined).
    std::string message;
};

// The world of every case: 50 NPCs with loot tables, 40 armour items, two repair candidates,
// and a hand-made drop that nothing may touch.
class BadInput : public testing::MainWindowTest {
  protected:
    // Fills the world. NPCs 1 to 50 each use the loot table with their own id, and NPC 60 has loot
    // table 0. Items 101 to 140 are of itemtype 10, and items 7 and 8 are of itemtype 99. Drop 1
    // holds items 7 and 8 and is linked only from loot table 9000. The default fields (share 101,
    // three items per drop) can be overwritten by derived tests before they act.
    void SetUp() override {
        MainWindowTest::SetUp();
        db->exec_all({
            "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq "
            "FROM seq_1_to_50",
            "INSERT INTO npc_types VALUES (60, 'bare', 5, 0)",
            "INSERT INTO items (id, itemtype, name, reqlevel, ac) SELECT 100 + seq, 10, 'item', "
            "1, 1 FROM seq_1_to_40",
            "INSERT INTO items (id, itemtype, name) VALUES (7, 99, 'cloth cap'), (8, 99, 'rusty "
            "dagger')",
            "INSERT INTO lootdrop VALUES (1,'hand made')",
            "INSERT INTO lootdrop_entries VALUES (1,7,1,1,10,0,127,1),(1,8,1,1,10,0,127,1)",
            "INSERT INTO loottable VALUES (9000,'hand made',1,2,0)",
            "INSERT INTO loottable_entries VALUES (9000,1,1,50,1,0)",
        });
        form->npc_share_box->setText("101");
        form->items_per_drop_box->setText("3");
    }

    // The message of the command against what the case expects.
    void expect_outcome(const Expected& expected) {
        const auto& messages = log->messages;
        // completed compares all messages joined together and allows no program end. refused and
        // run_time_error need exactly one message that starts with the expected text and starts
        // with the run-time prefix exactly when a run-time error is expected. program_end needs
        // exactly the connection message and one end with status 1.
        switch (expected.ends) {
            case Ends::completed:
                EXPECT_EQ(testing::joined(messages), expected.message);
                EXPECT_TRUE(log->program_ends.empty());
                break;
            case Ends::refused:
            case Ends::run_time_error:
                ASSERT_EQ(messages.size(), 1u) << testing::joined(messages);
                // rfind(text, 0) searches only at position 0, so a result of 0 means the message
                // starts with the expected text.
                EXPECT_EQ(messages[0].rfind(expected.message, 0), 0u) << messages[0];
                EXPECT_EQ(messages[0].rfind(run_time_error, 0) == 0,
                          expected.ends == Ends::run_time_error)
                    << messages[0];
                EXPECT_TRUE(log->program_ends.empty());
                break;
            case Ends::program_end:
                EXPECT_EQ(messages, std::vector<std::string>{connection_failed_message});
                EXPECT_EQ(log->program_ends, std::vector<int>{1});
                break;
        }
    }

    // Generated drops that are not whole: not exactly `entries` distinct items, or not exactly
    // one link to the loot table of an NPC.
    long long broken_drops(int entries) {
        // Negative counts clamp to 0. With items per drop -3, each generated drop must then have
        // no entries at all, and still exactly one link.
        const std::string n = std::to_string(std::max(entries, 0));
        // The link count joins loottable_entries to npc_types, so a link counts only when some NPC
        // uses its loot table. A link from table 9000, which no NPC uses, would leave the count at
        // 0 and mark the drop broken.
        return db->scalar(
            "SELECT COUNT(*) FROM lootdrop d WHERE d.name LIKE 'lvl%' AND ((SELECT COUNT(*) FROM "
            "lootdrop_entries e WHERE e.lootdrop_id=d.id) <> " +
            n +
            " OR (SELECT COUNT(DISTINCT e.item_id) FROM lootdrop_entries e WHERE "
            "e.lootdrop_id=d.id) <> " +
            n +
            " OR (SELECT COUNT(*) FROM loottable_entries l JOIN npc_types n ON "
            "n.loottable_id=l.loottable_id WHERE l.lootdrop_id=d.id) <> 1)");
    }

    // Counts the drops whose name starts with lvl, the prefix these tests treat as generated.
    long long generated_drops() {
        return db->scalar("SELECT COUNT(*) FROM lootdrop WHERE name LIKE 'lvl%'");
    }

    // Nothing dangles, the hand-made drop and the world are as they were, and the tables are
    // all still there.
    void expect_nothing_lost() {
        // Entries or links whose drop or item is gone would count here.
        EXPECT_EQ(testing::dangling_rows(*db), 0);
        EXPECT_EQ(db->column("SELECT name FROM lootdrop WHERE id=1"),
                  std::vector<std::string>{"hand made"});
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries WHERE lootdrop_id=1"), 2);
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loottable_entries WHERE lootdrop_id=1"), 1);
        // 42 items (40 of itemtype 10 plus items 7 and 8) and 51 NPCs (50 plus NPC 60) show that
        // no command added or deleted any of them.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM items"), 42);
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM npc_types"), 51);
    }

    void execute() { click(form->execute_button); }
};

// ---- db.ini ---------------------------------------------------------------------------------

struct IniCase {
    const char* name;
    // The file, or none; "{host}" etc. stand for the sandbox's settings.
    std::optional<std::string> content;
};

// gtest calls PrintTo to show a parameter. Printing only the name keeps contents such as the
// one-megabyte line or the binary bytes out of the test output.
void PrintTo(const IniCase& c, std::ostream* out) {
    *out << c.name;
}

void replace_all(std::string& text, const std::string& key, const std::string& value) {
    // Each search starts again at position 0, so the loop ends only when no copy of the key is
    // left in the text.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
        text.replace(at, key.size(), value);
    }
}

// Turns a template into a real db.ini. For example, "database={database}" becomes database=
// followed by this test database's name, and host, user and password come from the sandbox server.
std::string filled(std::string text, const testing::TestDatabase& db) {
    replace_all(text, "{host}", testing::TestDatabase::host());
    replace_all(text, "{user}", testing::TestDatabase::user());
    replace_all(text, "{password}", testing::TestDatabase::password());
    replace_all(text, "{database}", db.name());
    return text;
}

// Starts the program as main does: a fatal start-up error shows its message and ends it.
bool start_program(MainWindow& window) {
    // Only FatalError is caught here. Any other exception reaches the test and fails it. The
    // message and exit status go through show_message and end_program, which the tests read back
    // from log.
    try {
        window.load();
        return true;
    } catch (const FatalError& fatal) {
        show_message(fatal.message());
        end_program(fatal.exit_status());
        return false;
    }
}

class BadIniFile : public ::testing::TestWithParam<IniCase> {
  protected:
    testing::TestDatabase db;
    testing::MessageLog log;
};

TEST_P(BadIniFile, EndsTheProgramAtStartUpWithTheIniMessage) {
    // Clears whatever db.ini the sandbox holds, so the Missing case really starts without a file;
    // every other case writes its own content.
    std::filesystem::remove(db.directory() / "db.ini");
    if (GetParam().content) {
        db.write_db_ini(filled(*GetParam().content, db));
    }
    // The shared state is reset before the window is built, so session.conn is null unless this
    // start-up opens a connection.
    testing::reset_shared_state();
    MainWindow window;
    EXPECT_FALSE(start_program(window));
    EXPECT_EQ(log.messages, std::vector<std::string>{db_ini_invalid_message});
    EXPECT_EQ(log.program_ends, std::vector<int>{1});
    EXPECT_EQ(session.conn, nullptr) << "no connection at start-up";
}

std::string garbage_bytes() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 131 + 7) % 256);
    }
    return bytes;
}

// The s suffix makes the NulBeforeTheKeys and Utf16 literals std::string values that keep their
// embedded NUL bytes. A plain char literal would stop at the first NUL: NulBeforeTheKeys would
// become empty, and Utf16 would become just "h".
const IniCase bad_files[] = {
    {"Missing", std::nullopt},
    {"Empty", ""},
    {"OnlyLineBreaks", "\r\n\r\n\n\r"},
    {"KeysInCapitals", "HOST={host}\r\nUSER={user}\r\nPASSWORD={password}\r\nDATABASE={database}"},
    {"NoPassword", "host={host}\r\nuser={user}\r\ndatabase={database}\r\n"},
    {"EmptyDatabase", "host={host}\r\npassword={password}\r\ndatabase=\r\n"},
    {"BlankBeforeEquals", "host ={host}\r\npassword={password}\r\ndatabase={database}\r\n"},
    {"QuoteNeverClosed", "\"host={host}\r\npassword={password}\r\ndatabase={database}\r\n"},
    {"Binary", garbage_bytes()},
    {"OneHugeLineWithoutKeys", std::string(1 << 20, 'h')},
    {"NulBeforeTheKeys", "\0host={host}\r\npassword={password}\r\ndatabase={database}"s},
    {"Utf16", "h\0o\0s\0t\0=\0x\0\r\0\n\0"s},
};

// The generator uses each case's name as the test name, so names must be unique and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, BadIniFile, ::testing::ValuesIn(bad_files),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings that read well but lead nowhere: the program starts, and its first command that
// needs the server ends it with the connection message, having written nothing.
class UnusableSettings : public ::testing::TestWithParam<IniCase> {
  protected:
    testing::TestDatabase db;
    testing::MessageLog log;
};

TEST_P(UnusableSettings, FirstCommandEndsTheProgramWithTheConnectionMessage) {
    // content is dereferenced without a check because every case in unusable carries a file.
    db.write_db_ini(filled(*GetParam().content, db));
    testing::reset_shared_state();
    MainWindow window;
    // These files must pass start-up; only the later connection may fail.
    ASSERT_TRUE(start_program(window));
    window.npc_share_box->setText("101");
    QTest::mouseClick(window.execute_button, Qt::LeftButton);
    EXPECT_EQ(log.messages, std::vector<std::string>{connection_failed_message});
    EXPECT_EQ(log.program_ends, std::vector<int>{1});
    // The failed command must leave the lootdrop table with no rows at all.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM lootdrop"), 0);
}

const IniCase unusable[] = {
    {"NothingListens", "host=127.0.0.1;PORT=1\r\npassword={password}\r\ndatabase={database}\r\n"},
    {"LoginRefused", "host={host}\r\nuser={user}\r\npassword=wrong\r\ndatabase={database}\r\n"},
    {"UnknownUser", "host={host}\r\nuser=nobody\r\npassword=x\r\ndatabase={database}\r\n"},
    {"NoSuchDatabase", "host={host}\r\nuser={user}\r\npassword={password}\r\ndatabase=nothere\r\n"},
    {"PasswordCutAtAComma",
     "host={host}\r\nuser={user}\r\npassword=a,b\r\ndatabase={database}\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Settings, UnusableSettings, ::testing::ValuesIn(unusable),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings that try to add a key to the connection string: another driver (any library the
// driver manager would load), a statement run on every connect, driver options, a socket or a
// second server. None may reach the driver: a marker library writes a file when it is loaded,
// and a canary table goes when a statement of the settings runs.
struct HostileCase {
    const char* name;
    std::string line;  // the db.ini line that replaces the usual one of its key
    bool invalid;      // refused at start-up; else the first command cannot connect
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileSettings : public ::testing::TestWithParam<HostileCase> {
  protected:
    // Sets LOOTMAKER_MARKER_FILE to the sandbox path that the test checks afterwards. TearDown
    // removes the variable so later tests run without it.
    void SetUp() override { ::setenv("LOOTMAKER_MARKER_FILE", marker.c_str(), 1); }
    void TearDown() override { ::unsetenv("LOOTMAKER_MARKER_FILE"); }

    testing::TestDatabase db;
    testing::MessageLog log;
    // Declared after db, and members are built in declaration order, so db.directory() is ready
    // when marker is computed.
    const std::filesystem::path marker = db.directory() / "marker";
};

TEST_P(HostileSettings, NothingReachesTheDriver) {
    const HostileCase& c = GetParam();
    // The canary table must still exist at the end, so a statement from the settings that reached
    // the server would show as its loss.
    db.exec("CREATE TABLE canary (id INT)");
    std::string line = c.line;
    // {marker} and {socket} are filled in here; filled() below supplies {host}, {user}, {password}
    // and {database}.
    replace_all(line, "{marker}", LOOTMAKER_MARKER_LIBRARY);
    replace_all(line, "{socket}", (db.directory() / "none.sock").string());
    std::string content;
    // Builds a four-line db.ini in which the case's line replaces the usual line with the same
    // key. key keeps its '=', so for HostDriver only the line starting with host= becomes
    // host={host};DRIVER={marker}, and the user, password and database lines stay as usual.
    for (const char* usual :
         {"host={host}", "user={user}", "password={password}", "database={database}"}) {
        const std::string key = std::string(usual).substr(0, std::string(usual).find('=') + 1);
        content += (line.rfind(key, 0) == 0 ? line : std::string(usual)) + "\r\n";
    }
    db.write_db_ini(filled(content, db));
    testing::reset_shared_state();
    MainWindow window;
    const bool started = start_program(window);
    if (c.invalid) {
        EXPECT_FALSE(started);
        EXPECT_EQ(log.messages, std::vector<std::string>{db_ini_invalid_message});
        EXPECT_EQ(session.conn, nullptr);
    } else {
        ASSERT_TRUE(started);
        // Show stats is the first command here that needs the server, and it must fail with the
        // connection message.
        QTest::mouseClick(window.show_stats_button, Qt::LeftButton);
        EXPECT_EQ(log.messages, std::vector<std::string>{connection_failed_message});
    }
    // Both branches end the program once with status 1: at start-up for invalid settings, and at
    // the first command otherwise.
    EXPECT_EQ(log.program_ends, std::vector<int>{1});
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the settings loaded a library";
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                        "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='canary'"),
              1)
        << "the settings ran a statement";
}

// A host with another key is refused as invalid settings; a database, user or password is
// braced whole, so that the server sees it as one odd name and refuses it.
const HostileCase hostile[] = {
    {"HostDriver", "host={host};DRIVER={marker}", true},
    {"HostDriverBeforePort", "host=127.0.0.1;DRIVER={marker};PORT=3306", true},
    {"HostInitStatement", "host={host};INITSTMT=DROP TABLE canary", true},
    {"HostOption", "host={host};OPTION=67108864", true},
    {"HostSocket", "host={host};SOCKET={socket}", true},
    {"HostSecondServer", "host={host};SERVER=127.0.0.2", true},
    {"HostPortNotANumber", "host=127.0.0.1;PORT=33o6", true},
    {"HostBraced", "host={127.0.0.1;DRIVER={marker}}", true},
    {"HostClosingBrace", "host=127.0.0.1}};DRIVER={marker}", true},
    {"HostNul", "host=127.0.0.1\0;DRIVER={marker}"s, true},
    {"DatabaseDriver", "database={database};DRIVER={marker}", false},
    {"DatabaseInitStatement", "database={database};INITSTMT=DROP TABLE canary", false},
    {"DatabaseOption", "database={database};OPTION=67108864", false},
    {"DatabaseSocket", "database={database};SOCKET={socket}", false},
    {"DatabaseSecondServer", "database={database};SERVER=127.0.0.2", false},
    {"DatabaseBraces", "database=x}};DRIVER={marker};{", false},
    {"DatabaseOpenBrace", "database={{database}};INITSTMT=DROP TABLE canary}", false},
    {"UserDriver", "user={user}};DRIVER={marker};{", false},
    {"PasswordInitStatement", "password={password};INITSTMT=DROP TABLE canary", false},
};

INSTANTIATE_TEST_SUITE_P(Settings, HostileSettings, ::testing::ValuesIn(hostile),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fields of the main window ------------------------------------------------------------

struct FieldCase {
    const char* name;
    // The four field texts are typed into the main window as a user would enter them, before
    // Execute is clicked.
    const char* share;
    const char* per_drop;
    const char* lootdrop_percent;
    const char* loottable_percent;
    Expected expected;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

// BadInput supplies the world and its checks, and WithParamInterface supplies GetParam; the same
// pattern serves every parameterised suite below.
class BadField : public BadInput, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BadField, ExecuteWritesWholeDropsOrNothing) {
    const FieldCase& c = GetParam();
    form->npc_share_box->setText(c.share);
    form->items_per_drop_box->setText(c.per_drop);
    form->lootdrop_share_box->setText(c.lootdrop_percent);
    form->loottable_share_box->setText(c.loottable_percent);
    execute();
    expect_outcome(c.expected);
    // loot.items_per_drop is read after the command, so drops are checked against the count the
    // command itself settled on, for example whatever it made of "abc".
    EXPECT_EQ(broken_drops(loot.items_per_drop), 0);
    if (c.expected.ends != Ends::completed) {
        // A refused or failed command must not leave even one generated drop.
        EXPECT_EQ(generated_drops(), 0);
    }
    expect_nothing_lost();
    // The execute button must be enabled again after every outcome, run-time errors included.
    EXPECT_TRUE(form->execute_button->isEnabled());
}

// Texts that cannot be read, such as "abc" or "-5", still complete. "1e+0000000000002" is 1e2,
// which is 100, and it is refused like "1e9" with a message about 100 items. "41" is refused
// because only 40 items share the category. "-1e30" completes while "1e300" and "1e400" end in a
// run-time error. The SQL text completes, and expect_nothing_lost still finds 42 items.
const FieldCase bad_fields[] = {
    {"ShareNotANumber", "abc", "3", "10", "50", {Ends::completed, "[Completed!] "}},
    {"ShareNegative", "-5", "3", "10", "50", {Ends::completed, "[Completed!] "}},
    {"ShareBeyondSixteenBits",
     "99999",
     "3",
     "10",
     "50",
     {Ends::run_time_error, "Run-time error '6'"}},
    {"ShareInfinite", "1e400", "3", "10", "50", {Ends::run_time_error, "Run-time error '6'"}},
    {"ItemsNotANumber", "101", "abc", "10", "50", {Ends::completed, "[Completed!] "}},
    {"ItemsNegative", "101", "-3", "10", "50", {Ends::completed, "[Completed!] "}},
    {"ItemsHuge", "101", "1e9", "10", "50", {Ends::refused, "A drop needs 100 different items"}},
    // Found by the fuzzer: the exponent's leading zeros used to cut its digits off.
    {"ItemsWithZerosBeforeTheExponent",
     "101",
     "1e+0000000000002",
     "10",
     "50",
     {Ends::refused, "A drop needs 100 different items"}},
    {"ItemsMoreThanTheCategoryHas", "101", "41", "10", "50", {Ends::refused, "A drop needs 41"}},
    {"DropPercentHuge", "101", "3", "1e300", "50", {Ends::run_time_error, run_time_error}},
    {"DropPercentInfinite", "101", "3", "1e400", "50", {Ends::run_time_error, run_time_error}},
    {"DropPercentNegativeFitsAFloat",
     "101",
     "3",
     "-1e30",
     "50",
     {Ends::completed, "[Completed!] "}},
    {"TablePercentInfinite", "101", "3", "10", "-1e999", {Ends::run_time_error, run_time_error}},
    {"TablePercentSql",
     "101",
     "3",
     "10",
     "0); DROP TABLE items; --",
     {Ends::completed, "[Completed!] "}},
};

INSTANTIATE_TEST_SUITE_P(Fields, BadField, ::testing::ValuesIn(bad_fields),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pasted item lists ----------------------------------------------------------------------

struct PasteCase {
    const char* name;
    std::string text;
    Expected expected;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
    *out << c.name;
}

class BadPaste : public BadInput, public ::testing::WithParamInterface<PasteCase> {};

// Opens the custom list window from the main form, pastes the text and presses go, so execute then
// runs with that list.
TEST_P(BadPaste, ExecuteWritesWholeDropsOrNothing) {
    click(form->custom_list_button);
    // get() gives null if the click opened no window, and the ASSERT stops the case there.
    CustomItemListWindow* window = custom_item_list_window().get();
    ASSERT_NE(window, nullptr);
    window->list_box->set_value(GetParam().text);
    click(window->go_button);
    // Drops the messages from go, so that only execute's messages are judged.
    log->messages.clear();
    execute();
    std::vector<std::string> shown = log->messages;
    // The count of the custom list comes first; it is not the command's outcome.
    if (!shown.empty() && shown[0].rfind("Using Your Custom Item List", 0) == 0) {
        log->messages.erase(log->messages.begin());
    }
    expect_outcome(GetParam().expected);
    EXPECT_EQ(broken_drops(loot.items_per_drop), 0);
    if (GetParam().expected.ends != Ends::completed) {
        EXPECT_EQ(generated_drops(), 0);
    }
    expect_nothing_lost();
}

// Repeats line count times, each copy ended by CR LF. For example, lines(2, "101") gives
// "101\r\n101\r\n".
std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\r\n";
    }
    return text;
}

// Words, Empty and OneIdOnly are each refused with "A drop needs 3": three copies of 101 are a
// single distinct item, fewer than the three a drop needs. The s suffix keeps the NUL inside
// NulAndControlCharacters.
const PasteCase bad_pastes[] = {
    {"Words", "sword\r\nshield\r\nhelm", {Ends::refused, "A drop needs 3"}},
    {"Empty", "", {Ends::refused, "A drop needs 3"}},
    {"OneIdOnly", "101\r\n101\r\n101", {Ends::refused, "A drop needs 3"}},
    {"IdsBeyondThirtyTwoBits",
     "101\r\n99999999999\r\n103",
     {Ends::run_time_error, "Run-time error '6'"}},
    {"InfiniteId", "101\r\n1e999\r\n103\r\n104", {Ends::run_time_error, "Run-time error '6'"}},
    {"NegativeAndFractionIds", "-5\r\n101.4\r\n-7.5\r\n", {Ends::completed, "[Completed!] "}},
    {"NulAndControlCharacters", "101\0\r\n102\x01\r\n103\x02"s, {Ends::completed, "[Completed!] "}},
    {"TabsEverywhere", "\t\t\t101\r\nx\t102\t9\r\n\t103", {Ends::completed, "[Completed!] "}},
    {"TooManyLines", lines(40000, "101"), {Ends::completed, "[Completed!] "}},
};

INSTANTIATE_TEST_SUITE_P(Pastes, BadPaste, ::testing::ValuesIn(bad_pastes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- rules ----------------------------------------------------------------------------------

struct RuleCase {
    const char* name;
    const char* rule;
    Expected execute;  // of "Execute" with the rule in force
    Expected test;     // of "Test Query" after it
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class BadRule : public BadInput, public ::testing::WithParamInterface<RuleCase> {};

// The lost-focus handler is called by hand because set_value moves no focus. This call puts the
// rule in force before execute.
TEST_P(BadRule, ExecuteAndTestQueryWriteWholeDropsOrNothing) {
    click(form->rules_button);
    RulesWindow* window = rules_window().get();
    ASSERT_NE(window, nullptr);
    window->rule_box->set_value(GetParam().rule);
    window->on_rule_box_lost_focus();
    execute();
    expect_outcome(GetParam().execute);
    EXPECT_EQ(broken_drops(loot.items_per_drop), 0);
    if (GetParam().execute.ends != Ends::completed) {
        EXPECT_EQ(generated_drops(), 0);
    }
    // Clears execute's messages so that expect_outcome judges only what Test Query shows.
    log->messages.clear();
    click(window->test_button);
    expect_outcome(GetParam().test);
    // Runs after Test Query too, so a rule such as "1=1; DROP TABLE items" must leave all 42 items
    // in place through both commands.
    expect_nothing_lost();
}

// Expected prefixes: execute's refusal for a failing rule, and Test Query's refusal for the same
// rule.
const char* const item_query_failed = "The item query failed, nothing was written";
const char* const query_error = "Error in Query - check the field names and syntax";

// Every malformed rule is refused by both commands. MatchesNothing is valid but matches no item,
// so execute is refused while Test Query reports 0 items.
const RuleCase bad_rules[] = {
    {"SyntaxError",
     "reqlevel <=",
     {Ends::refused, item_query_failed},
     {Ends::refused, query_error}},
    {"UnknownColumn",
     "nothing=1",
     {Ends::refused, item_query_failed},
     {Ends::refused, query_error}},
    {"SecondStatement",
     "1=1; DROP TABLE items",
     {Ends::refused, item_query_failed},
     {Ends::refused, query_error}},
    {"CommentsTheRestAway",
     "1=1) -- ",
     {Ends::refused, item_query_failed},
     {Ends::refused, query_error}},
    {"UnclosedQuote", "name='x", {Ends::refused, item_query_failed}, {Ends::refused, query_error}},
    {"MatchesNothing",
     "1=0",
     {Ends::refused, "No item matches"},
     {Ends::refused, "Query Passed: 0 items"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, BadRule, ::testing::ValuesIn(bad_rules),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- databases that lack a table or a column -----------------------------------------------

struct TableCase {
    const char* name;
    std::vector<std::string> changes;
    // Which command: 1 delete, 2 execute, 3 stats, 4 repair.
    int command;
    Expected expected;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenDatabase : public BadInput, public ::testing::WithParamInterface<TableCase> {};

// Adds generated drop 2 holding item 101, linked from loot table 1, which NPC 1 uses, so each
// command has existing generated loot to touch. Items per drop is set to 1 before the table
// changes apply.
TEST_P(BrokenDatabase, CommandEndsWithARunTimeErrorAndWritesNothingHalf) {
    db->exec("INSERT INTO lootdrop VALUES (2,'lvl_01-10_CUSTOM_armour')");
    db->exec("INSERT INTO lootdrop_entries VALUES (2,101,1,1,10,0,127,1)");
    db->exec("INSERT INTO loottable_entries VALUES (1,2,1,50,1,0)");
    form->items_per_drop_box->setText("1");
    db->exec_all(GetParam().changes);
    // Index 0 is a null placeholder, so command numbers 1 to 4 index the array directly; for
    // example, command 3 clicks show stats.
    QAbstractButton* buttons[] = {nullptr, form->delete_button, form->execute_button,
                                  form->show_stats_button, form->repair_button};
    click(buttons[GetParam().command]);
    expect_outcome(GetParam().expected);

    // What is left of the tables holds what it held: no drop made or removed by half.
    const auto exists = [&](const std::string& table) {
        return db->scalar(
                   "SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                   "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" +
                   table + "'") == 1;
    };
    const bool drops = exists("lootdrop");
    const bool entries = exists("lootdrop_entries");
    const bool links = exists("loottable_entries");
    // If lootdrop survives, drops 1 and 2 are the only hand-made or generated drops left: execute
    // added none and delete removed none.
    if (drops) {
        EXPECT_EQ(db->column("SELECT id FROM lootdrop WHERE name LIKE 'lvl%' OR id=1 ORDER BY id"),
                  (std::vector<std::string>{"1", "2"}));
    }
    if (entries) {
        // Three entries: items 7 and 8 of drop 1 and item 101 of drop 2.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries WHERE lootdrop_id IN (1,2)"),
                  3);
    }
    if (links) {
        // Two links: loot table 9000 to drop 1, and loot table 1 to drop 2.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loottable_entries"), 2);
    }
    if (drops && entries) {
        // Entries whose drop row is missing would count here, which would show a drop removed
        // while its entries stayed.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries e LEFT JOIN lootdrop d ON "
                             "d.id=e.lootdrop_id WHERE d.id IS NULL"),
                  0);
        // The world has two repair candidates: a whole repair drop holds each once.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop d WHERE d.name='fixed_by_BRASKEL' AND "
                             "(SELECT COUNT(*) FROM lootdrop_entries e WHERE e.lootdrop_id=d.id) "
                             "<> 2"),
                  0);
    }
    // Afterwards, NPC 60 must still be the only NPC with loot table 0.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM npc_types WHERE loottable_id=0"), 1);
}

// Each case changes the schema or the data before running one command. ExecuteOverANullLootTable
// first allows NULL in npc_types.loottable_id and then sets it for NPC 50. The largest-id cases
// insert a row at 2147483647, the largest signed 32-bit value, so no greater id fits in 32 bits.
const TableCase broken_databases[] = {
    {"ExecuteWithoutLinkTable",
     {"DROP TABLE loottable_entries"},
     2,
     {Ends::run_time_error, "Run-time error '1146'"}},
    {"ExecuteWithoutEntryTable",
     {"DROP TABLE lootdrop_entries"},
     2,
     {Ends::run_time_error, "Run-time error '1146'"}},
    {"ExecuteWithoutItems", {"DROP TABLE items"}, 2, {Ends::refused, "The item query failed"}},
    {"ExecuteWithAnExtraEntryColumn",
     {"ALTER TABLE lootdrop_entries ADD COLUMN extra INT"},
     2,
     {Ends::run_time_error, "Run-time error '1136'"}},
    {"DeleteWithoutLinkTable",
     {"DROP TABLE loottable_entries"},
     1,
     {Ends::run_time_error, "Run-time error '1146'"}},
    {"StatsWithoutLootdrop",
     {"DROP TABLE lootdrop"},
     3,
     {Ends::run_time_error, "Run-time error '1146'"}},
    {"ExecuteOverANullLootTable",
     {"ALTER TABLE npc_types MODIFY loottable_id INT NULL",
      "UPDATE npc_types SET loottable_id=NULL WHERE id=50"},
     2,
     {Ends::run_time_error, "Run-time error '94'"}},
    {"ExecuteAtTheLargestLootdropId",
     {"INSERT INTO lootdrop VALUES (2147483647,'top')"},
     2,
     {Ends::run_time_error, "Run-time error '6'"}},
    {"RepairWithoutLootTable",
     {"DROP TABLE loottable"},
     4,
     {Ends::run_time_error, "Run-time error '1146'"}},
    // A wider id column than the program's 32 bits: a server that is not strict would clip the
    // new id, and entries and links would point at another row.
    {"RepairAtTheLargestLootdropId",
     {"ALTER TABLE lootdrop MODIFY id BIGINT NOT NULL",
      "INSERT INTO lootdrop VALUES (2147483647,'top')"},
     4,
     {Ends::run_time_error, "Run-time error '6'"}},
    {"RepairAtTheLargestLoottableId",
     {"ALTER TABLE loottable MODIFY id BIGINT NOT NULL",
      "INSERT INTO loottable VALUES (2147483647,'top',0,0,0)"},
     4,
     {Ends::run_time_error, "Run-time error '6'"}},
};

INSTANTIATE_TEST_SUITE_P(Tables, BrokenDatabase, ::testing::ValuesIn(broken_databases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lootmaker
