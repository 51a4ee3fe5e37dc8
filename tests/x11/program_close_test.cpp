// Run by run_on_xvfb.sh under a window manager: the real program, as its own process, closed in
// the middle of a long "Execute" by each way a user or a session has, ends after the drop in hand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "database/odbc.h"
#include "main_window/main_window_layout.h"
#include "support/sandbox.h"
#include "x11/x_server.h"

namespace lootmaker {
namespace {

using testing::TestDatabase;

const int npcs = 5000;
const int items_per_drop = 5;  // the field's start value

// The program started in the folder of the test database's db.ini.
class Program {
  public:
    explicit Program(const TestDatabase& db) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(db.directory().c_str()) != 0) {
                _exit(126);
            }
            execl(LOOTMAKER_PROGRAM, LOOTMAKER_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (status_ >= 0) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    int exit_status() const { return status_; }

    // Whether a signal sent to the process still waits to be taken by one of its threads.
    bool signal_pending() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("ShdPnd:", 0) == 0) {
                return line.find_first_not_of("0\t ", 7) != std::string::npos;
            }
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

struct Way {
    const char* name;
    bool needs_window_manager;
    std::function<bool(Program&, const QString& window, const QPoint& corner)> close;
};

const Way ways[] = {
    {"close spot", false,
     [](Program&, const QString&, const QPoint& corner) {
         const QPoint spot = corner + QPoint(752, 8);
         return testing::run_tool("xdotool", {"mousemove", QString::number(spot.x()),
                                              QString::number(spot.y()), "click", "1"});
     }},
    {"Alt+F4", true,
     [](Program&, const QString&, const QPoint&) {
         return testing::run_tool("xdotool", {"key", "alt+F4"});
     }},
    {"window manager's close", true,
     [](Program&, const QString& window, const QPoint&) {
         return testing::run_tool("wmctrl", {"-i", "-c", window});
     }},
    {"termination signal", false,
     [](Program& program, const QString&, const QPoint&) {
         return kill(program.pid(), SIGTERM) == 0 &&
                QTest::qWaitFor([&] { return !program.signal_pending(); }, 10000);
     }},
};

class ProgramClose : public ::testing::TestWithParam<Way> {};

TEST_P(ProgramClose, EndsTheRunAfterTheDropInHand) {
    const Way& way = GetParam();
    testing::XServer x;
    if (way.needs_window_manager && !x.window_manager()) {
        GTEST_SKIP() << "needs a window manager";
    }
    TestDatabase db;
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq FROM "
        "seq_1_to_" +
        std::to_string(npcs));
    db.exec("INSERT INTO items (id, itemtype, name) SELECT 100 + seq, 10, 'item' FROM seq_1_to_20");
    const auto drops = [&] { return db.scalar("SELECT COUNT(*) FROM lootdrop"); };

    Program program(db);
    QString window;
    ASSERT_TRUE(testing::run_tool(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", main_window_layout::title},
        &window));
    window = window.section('\n', 0, 0);
    QString geometry;
    ASSERT_TRUE(testing::run_tool("xdotool", {"getwindowgeometry", "--shell", window}, &geometry));
    QPoint corner;
    for (const QString& line : geometry.split('\n')) {
        if (line.startsWith("X=")) {
            corner.setX(line.mid(2).toInt());
        } else if (line.startsWith("Y=")) {
            corner.setY(line.mid(2).toInt());
        }
    }
    const QPoint execute = corner + QPoint(432 + 52, 48 + 24);
    ASSERT_TRUE(x.input(
        {"mousemove", QString::number(execute.x()), QString::number(execute.y()), "click", "1"},
        execute, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drops() >= 3; }, 60000));

    // The run is held in the middle of a drop: its link waits for a table that another session
    // holds, while the drop's other rows are written. The close comes now.
    odbc::Connection holder(db.connection_string());
    holder.execute("LOCK TABLES loottable_entries WRITE");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return db.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='" +
                             db.name() +
                             "' AND INFO LIKE 'INSERT INTO loottable_entries%' AND STATE LIKE "
                             "'Waiting%'") == 1;
        },
        30000));
    const long long before_close = drops();
    ASSERT_TRUE(way.close(program, window, corner));
    // The window manager has passed the close on to the program before the run goes on.
    ASSERT_TRUE(x.reach_manager(window.toULong()));
    ASSERT_TRUE(program.running());
    holder.execute("UNLOCK TABLES");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.running(); }, 60000));
    EXPECT_EQ(program.exit_status(), 0);
    EXPECT_EQ(drops(), before_close + 1) << "the drop in hand, and none after it";
    EXPECT_EQ(testing::broken_drops(db, "lvl_%", items_per_drop), 0);
    EXPECT_EQ(testing::dangling_rows(db), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramClose, ::testing::ValuesIn(ways),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace lootmaker
