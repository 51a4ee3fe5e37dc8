/*
 * Shared helpers for the benchmark programs: they locate the sandbox through environment
 * variables, run the stock mariadb client as a child on a script written to the sandbox's
 * replay.sql (each call overwrites it), read CPU times from /proc and getrusage, print
 * program/client figures paired by index, and fill or reset the workload tables from the server's
 * seq_1_to_N sequence tables.
 */
#include "support/bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/sandbox.h"

namespace lootmaker::bench {

namespace {

std::string sandbox_file(const char* name) {
    const char* sandbox = std::getenv("LOOTMAKER_SANDBOX");
    if (sandbox == nullptr) {
        throw std::runtime_error("LOOTMAKER_SANDBOX is not set: run scripts/bench.sh");
    }
    return std::string(sandbox) + "/" + name;
}

// The stock client over TCP on loopback, as the program reaches the server.
std::string client_command(const std::string& database) {
    // --no-defaults keeps option files out of the client's settings; --batch --silent print bare
    // tab-separated values, so a one-value SELECT prints just its number.
    const char* port = std::getenv("SANDBOX_PORT");
    if (port == nullptr) {
        throw std::runtime_error("SANDBOX_PORT is not set: run scripts/bench.sh");
    }
    return "mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P " + std::string(port) +
           " -u root --batch --silent " + database;
}

std::string write_script(const std::vector<std::string>& statements) {
    const std::string script = sandbox_file("replay.sql");
    std::ofstream out(script, std::ios::trunc);
    for (const std::string& statement : statements) {
        out << statement << ";\n";
    }
    return script;
}

}  // namespace

// A missing or unreadable stat file gives an empty text, which fails the ')' search below and
// throws.
CpuTime process_cpu(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which ends with the last ')'.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) {
        throw std::runtime_error("no CPU times for process " + std::to_string(pid));
    }
    // name_end + 2 passes the ')' and the space after it, so the first field read is the state.
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    // utime and stime are the 12th and 13th fields from the state on.
    for (int k = 0; k < 11 && fields >> field; ++k) {
    }
    double user = 0, system = 0;
    if (!(fields >> user >> system)) {
        throw std::runtime_error("no CPU times for process " + std::to_string(pid));
    }
    // The times are in clock ticks: 250 ticks at 100 ticks per second are 2.5 s.
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    return {user / tick, system / tick};
}

CpuTime server_cpu() {
    std::ifstream in(sandbox_file("mysqld.pid"));
    int pid = 0;
    if (!(in >> pid)) {
        throw std::runtime_error("the sandbox server's pid file could not be read");
    }
    return process_cpu(pid);
}

// RUSAGE_CHILDREN sums only ended, waited-for children over this process's whole life, so a run's
// share is the difference of two readings.
CpuTime children_cpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // tv_usec is microseconds: 1 s and 500000 us give 1.5.
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {secs(usage.ru_utime), secs(usage.ru_stime)};
}

namespace {

// The median of one figure over the runs.
template <typename Figure>
double median_of(const std::vector<CpuTime>& runs, Figure figure) {
    std::vector<double> values;
    for (const CpuTime& run : runs) {
        values.push_back(figure(run));
    }
    // An empty set gives 0 rather than calling median on no values.
    return values.empty() ? 0 : median(values);
}

void print_side(const char* side, const CpuUse& use) {
    // Each figure's median is taken on its own, so the printed user and system need not add up to
    // the printed total.
    const double total = median_of(use.own, [](const CpuTime& t) { return t.total(); });
    const double user = median_of(use.own, [](const CpuTime& t) { return t.user; });
    const double system = median_of(use.own, [](const CpuTime& t) { return t.system; });
    const double server = median_of(use.server, [](const CpuTime& t) { return t.total(); });
    std::printf(" %s %.2f (user %.2f, system %.2f), server meanwhile %.2f;", side, total, user,
                system, server);
}

}  // namespace

void print_cpu(const char* what, const CpuUse& program, const CpuUse& client,
               const CpuUse& compressed) {
    std::printf("%s, CPU seconds per run (medians):", what);
    print_side("program", program);
    print_side("client", client);
    print_side("compressed client", compressed);
    std::printf("\n");
    std::fflush(stdout);
}

void in_pairs(int pairs, const std::function<void()>& program,
              const std::function<void()>& client) {
    // Even pairs run the program first, odd ones the client; with an odd count such as 21 the
    // program leads 11 times and the client 10.
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            program();
            client();
        } else {
            client();
            program();
        }
    }
}

void print_pairs(const char* what, const std::vector<double>& program,
                 const std::vector<double>& client) {
    std::vector<double> ratios;
    std::printf("%s, pairs (program/client s):", what);
    // Pairs are matched by index and stop at the shorter vector; each pair is printed before the
    // summary.
    for (std::size_t i = 0; i < program.size() && i < client.size(); ++i) {
        ratios.push_back(program[i] / client[i]);
        std::printf(" %.3f/%.3f", program[i], client[i]);
    }
    std::printf("\n");
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: program %.4f s, client %.4f s (medians of %zu pairs)\n", what, median(program),
                median(client), ratios.size());
    std::printf("%s ratio: median %.3f (min %.3f, max %.3f)\n", what, median(ratios),
                ratios.front(), ratios.back());
    std::fflush(stdout);
}

double replay_with_client(const std::string& database, const std::vector<std::string>& statements,
                          bool compressed, double* peak_megabytes) {
    // The shell feeds the script to the client's standard input and discards its output; the
    // elapsed time includes fork, shell, client start and login.
    const std::string command = client_command(database) + (compressed ? " --compress" : "") +
                                " < " + write_script(statements) + " > /dev/null";
    int status = 0;
    rusage usage{};
    // The shell's usage holds the most that the client it waited for held.
    const double elapsed = seconds([&] {
        const pid_t shell = fork();
        // In the child: if execl returns, the shell could not start, and exit status 127 makes the
        // parent throw.
        if (shell == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (shell < 0 || wait4(shell, &status, 0, &usage) != shell) {
            status = -1;
        }
    });
    if (status != 0) {
        throw std::runtime_error("the client replay failed");
    }
    // On Linux ru_maxrss is in kilobytes, so 51200 gives 50.0 MB.
    if (peak_megabytes != nullptr) {
        *peak_megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return elapsed;
}

void print_peaks(const char* what, const std::vector<double>& program,
                 const std::vector<double>& client) {
    std::vector<double> ratios;
    // Matched by index as in print_pairs, but with no per-pair line printed.
    for (std::size_t i = 0; i < program.size() && i < client.size(); ++i) {
        ratios.push_back(program[i] / client[i]);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "%s, peak RSS: program %.1f MB, client %.1f MB (medians of %zu pairs), ratio: "
        "median %.2f (min %.2f, max %.2f)\n",
        what, median(program), median(client), ratios.size(), median(ratios), ratios.front(),
        ratios.back());
    std::fflush(stdout);
}

void wait_for_purge(testing::TestDatabase& db) {
    // In MariaDB, setting innodb_max_purge_lag_wait makes the statement itself wait until the
    // purge backlog is no longer than the value, here zero.
    db.exec("SET GLOBAL innodb_max_purge_lag_wait=0");
}

double time_inside_client_session(const std::string& database,
                                  const std::vector<std::string>& queries) {
    // The closing SELECT prints the microseconds since the mark set first, e.g. 48213, which
    // becomes 0.048213 s.
    std::vector<std::string> script = {"SET @lootmaker_bench_start = SYSDATE(6)"};
    script.insert(script.end(), queries.begin(), queries.end());
    script.push_back("SELECT TIMESTAMPDIFF(MICROSECOND, @lootmaker_bench_start, SYSDATE(6))");
    const std::string command = client_command(database) + " < " + write_script(script);
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        throw std::runtime_error("the client could not be started");
    }
    char line[256];
    std::string last;
    while (std::fgets(line, sizeof line, out) != nullptr) {
        last = line;
    }
    if (pclose(out) != 0 || last.empty()) {
        throw std::runtime_error("the client session failed");
    }
    return std::stod(last) / 1e6;
}

std::vector<std::string> logged_statements(testing::TestDatabase& db) {
    // The log is stopped before it is read, and rows naming general_log, such as the statements
    // that switch it, are left out.
    testing::stop_general_log(db);
    // Only Query and Execute commands are kept, so a prepared statement appears once per execution
    // with its text and its preparation does not.
    return db.column(
        "SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', 'Execute') AND "
        "argument NOT LIKE '%general_log%' ORDER BY event_time");
}

// NPC i gets loot table i and level 1 + i % 10 (NPC 25 is level 6); drop 1 is the one pre-existing
// drop that clear_generated_drops keeps.
void seed_generation(testing::TestDatabase& db) {
    const std::string npcs = std::to_string(generation_npcs);
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 1 + seq % 10, "
        "seq FROM seq_1_to_" +
        npcs);
    db.exec("INSERT INTO loottable SELECT seq, 'table', 0, 0, 0 FROM seq_1_to_" + npcs);
    db.exec("INSERT INTO items (id, itemtype, name) SELECT seq, 10, 'item' FROM seq_1_to_5000");
    db.exec("INSERT INTO lootdrop VALUES (1, 'existing')");
}

void clear_generated_drops(testing::TestDatabase& db) {
    db.exec("DELETE FROM lootdrop WHERE id > 1");
    db.exec("DELETE FROM lootdrop_entries");
    db.exec("DELETE FROM loottable_entries");
}

void seed_repair(testing::TestDatabase& db, int npcs, int items) {
    const std::string count = std::to_string(npcs);
    // NPCs 1 to npcs get no table (0); the next npcs get 1 + id % 5000, always one of the 5,000
    // seeded tables: with 10,000, NPC 10001 gets table 2.
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 1 + seq % 60, "
        "IF(seq <= " +
        count + ", 0, 1 + seq % 5000) FROM seq_1_to_" + std::to_string(2 * npcs));
    db.exec("INSERT INTO loottable SELECT seq, 'table', 0, 0, 0 FROM seq_1_to_5000");
    db.exec("INSERT INTO lootdrop SELECT seq, 'drop' FROM seq_1_to_5000");
    seed_items(db, items);
}

void seed_items(testing::TestDatabase& db, int items) {
    // The name follows id % 3: 3 gives 'cloth 3', 4 'rusty 4', 5 'sword 5'.
    db.exec(
        "INSERT INTO items (id, itemtype, name) SELECT seq, 10, IF(seq % 3 = 0, CONCAT('cloth "
        "', seq), IF(seq % 3 = 1, CONCAT('rusty ', seq), CONCAT('sword ', seq))) FROM "
        "seq_1_to_" +
        std::to_string(items));
}

void reset_repair(testing::TestDatabase& db, int npcs) {
    // Rows above id 5000 are the ones a repair added beyond the seed; npcs must match the value
    // given to seed_repair for the same NPCs to be reset.
    db.exec("DELETE FROM lootdrop WHERE id > 5000");
    db.exec("DELETE FROM lootdrop_entries WHERE lootdrop_id > 5000");
    db.exec("DELETE FROM loottable WHERE id > 5000");
    db.exec("DELETE FROM loottable_entries WHERE loottable_id > 5000");
    db.exec("UPDATE npc_types SET loottable_id = 0 WHERE id <= " + std::to_string(npcs));
}

long long repaired_npcs(testing::TestDatabase& db, int npcs) {
    // A table id above 5000 marks a table that the repair made rather than a seeded one.
    return db.scalar("SELECT COUNT(*) FROM npc_types WHERE id <= " + std::to_string(npcs) +
                     " AND loottable_id > 5000");
}

void seed_drops(testing::TestDatabase& db, int drops) {
    const std::string range = " FROM seq_1_to_" + std::to_string(drops);
    // All drops share one name; each gets two entries, items 500 and 501, and one link from table
    // 1 + id % 1000, so drop 1000 hangs from table 1.
    db.exec("INSERT INTO lootdrop SELECT seq, 'lvl_01-10_CUSTOM_armour'" + range);
    db.exec("INSERT INTO lootdrop_entries SELECT seq, 500, 1, 1, 10, 0, 127, 1" + range);
    db.exec("INSERT INTO lootdrop_entries SELECT seq, 501, 1, 1, 10, 0, 127, 1" + range);
    db.exec("INSERT INTO loottable_entries SELECT 1 + seq % 1000, seq, 1, 50, 1, 0" + range);
}

void seed_scale_generation(testing::TestDatabase& db, int items, int picked) {
    const std::string tables = std::to_string(picked);
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 1 + seq % 10, "
        "IF(seq <= " +
        tables + ", seq, 0) FROM seq_1_to_" + std::to_string(scale_npcs));
    db.exec("INSERT INTO loottable SELECT seq, 'table', 0, 0, 0 FROM seq_1_to_" + tables);
    seed_items(db, items);
    db.exec("INSERT INTO lootdrop VALUES (1, 'existing')");
}

void seed_statistics(testing::TestDatabase& db) {
    // ELT is 1-based, hence the 1 +: id 9 gives '11-20' and, from 1 + (9 DIV 8) % 12 = 2,
    // 'weapon'; every fifth id is a boss drop instead.
    db.exec(
        "INSERT INTO lootdrop (id, name) "
        "SELECT seq, CASE WHEN seq % 5 = 0 THEN CONCAT('boss drop ', seq) ELSE CONCAT('lvl_', "
        "ELT(1 + seq % 8, '01-10', '11-20', '21-30', '31-40', '41-50', '51-60', '61-99', "
        "'65-99'), '_CUSTOM_', ELT(1 + (seq DIV 8) % 12, 'armour', 'weapon', 'higher lvl misc', "
        "'All lvl misc', 'shields', 'General Food Items', 'Spells/Songs', 'Potions', "
        "'Drums/Arrows/Crafted Rings', 'Ales/Drinks', 'idols charms trinkets', "
        "'high level augment items/Solvents')) END FROM seq_1_to_200000");
    // ANALYZE TABLE refreshes the table's statistics so the optimizer plans the count queries on
    // the 200,000 rows.
    db.exec("ANALYZE TABLE lootdrop");
}

}  // namespace lootmaker::bench
