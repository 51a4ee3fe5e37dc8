// What the ODBC driver makes of a one-off query, under the connection string the program must use:
// Show Stats' 96 counts sent as one-off texts and as the program sends them (one count prepared
// per connection, each drop name bound), beside the stock client inside one session, and beside
// one text prepared once and run 96 times. The server's counters tell the commands each costs.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "database/bound_query.h"
#include "database/connection_string.h"
#include "database/db_connection.h"
#include "database/db_session.h"
#include "database/odbc.h"
#include "database/recordset.h"
#include "loot/loot_categories.h"
#include "main_window/main_window_layout.h"
#include "maintenance/maintenance_sql.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;

namespace {

const char* const counters[] = {"Com_stmt_prepare", "Com_stmt_execute", "Com_stmt_close",
                                "Com_stmt_reset",   "Com_select",       "Questions"};

std::map<std::string, long long> server_counters(testing::TestDatabase& db) {
    std::string names;
    for (const char* name : counters) {
        names += std::string(names.empty() ? "'" : ", '") + name + "'";
    }
    std::map<std::string, long long> values;
    for (const auto& row : db.rows("SHOW GLOBAL STATUS WHERE Variable_name IN (" + names + ")")) {
        values[row.at(0)] = std::stoll(row.at(1));
    }
    return values;
}

// Server commands per query while `run`, which sends `per_run` queries, runs ten times; the
// counter reads between are too few to show.
void print_commands(const char* what, testing::TestDatabase& db, std::size_t per_run,
                    const std::function<void()>& run) {
    const int runs = 10;
    const double queries = static_cast<double>(runs) * static_cast<double>(per_run);
    const auto before = server_counters(db);
    for (int r = 0; r < runs; ++r) {
        run();
    }
    const auto after = server_counters(db);
    std::printf("%s, server commands per query:", what);
    for (const char* name : counters) {
        std::printf(" %s %.2f", name,
                    static_cast<double>(after.at(name) - before.at(name)) / queries);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    testing::TestDatabase db;
    bench::seed_statistics(db);
    std::vector<BoundQuery> counts;
    std::vector<std::string> queries;
    for (const char* entry : main_window_layout::level_entries) {
        for (const LootCategory& category : loot_categories) {
            counts.push_back(
                maintenance_sql::bound_drop_count_query(entry, category.statistics_name));
            queries.push_back(counts.back().text());
        }
    }
    const std::string connection_string =
        make_connection_string(session.host, session.database, session.user, session.password);
    odbc::Connection link(connection_string);
    // The option set asks for the compressed protocol, which the stock client speaks only when
    // told to: the benchmarks time it both ways.
    for (const auto& row : link.query("SHOW SESSION STATUS LIKE 'Compression'").rows) {
        std::printf("the driver's session under the program's connection string: %s %s\n",
                    row.at(0).as_text().c_str(), row.at(1).as_text().c_str());
    }
    auto one_off = [&] {
        for (const std::string& query : queries) {
            link.query(query);
        }
    };
    // As the statistics run them: a recordset opened on each bound count over the connection.
    DbConnection program(connection_string);
    Recordset rs;
    auto bound = [&] {
        for (const BoundQuery& count : counts) {
            rs.open(count, program);
            rs.field(0);
            rs.close();
        }
    };
    // Recurring, it is prepared once and then only executed.
    auto recurring = [&] {
        for (std::size_t k = 0; k < queries.size(); ++k) {
            link.query(queries.front());
        }
    };
    one_off();
    recurring();
    bound();

    const int rounds = 21;
    std::vector<double> direct, client, bound_times, bound_client, prepared;
    bench::in_pairs(
        rounds, [&] { direct.push_back(bench::seconds(one_off)); },
        [&] { client.push_back(bench::time_inside_client_session(db.name(), queries)); });
    bench::in_pairs(
        rounds, [&] { bound_times.push_back(bench::seconds(bound)); },
        [&] { bound_client.push_back(bench::time_inside_client_session(db.name(), queries)); });
    for (int r = 0; r < rounds; ++r) {
        prepared.push_back(bench::seconds(recurring));
    }
    print_commands("one-off", db, queries.size(), one_off);
    print_commands("recurring", db, queries.size(), recurring);
    print_commands("bound", db, queries.size(), bound);
    bench::print_pairs("96 one-off counts through the driver", direct, client);
    bench::print_pairs("96 bound counts as the program sends them", bound_times, bound_client);
    std::printf("one count prepared once and run 96 times: %.4f s (median of %d)\n",
                bench::median(prepared), rounds);
    return 0;
}
