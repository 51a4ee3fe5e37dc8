// "Show Stats" over a lootdrop table of 200,000 rows, in the process, beside the stock client
// running the same 96 count queries inside one session.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "main_window/main_window.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/captures.h"
#include "support/sandbox.h"

using namespace lootmaker;

// The queries that the client side replays are the statements this one click of Show Stats
// produced, so both sides run the same set.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;
    bench::seed_statistics(db);

    set_message_handler([](const std::string&) {});
    MainWindow form;
    form.load();
    form.show();

    std::vector<std::string> queries;
    {
        testing::StatementLog log;
        form.show_stats_button->click();
        queries = log.statements;
    }

    const int rounds = 21;
    std::vector<double> tool;
    std::vector<double> client;
    // Each tool timing covers the whole click, window updates included, while each client timing
    // covers only the server-side span between its first and last query.
    bench::in_pairs(
        rounds, [&] { tool.push_back(bench::seconds([&] { form.show_stats_button->click(); })); },
        [&] { client.push_back(bench::time_inside_client_session(db.name(), queries)); });
    // The first five characters of the second count label show that the timed clicks filled in a
    // count.
    std::printf("lootdrop rows: %lld, queries: %zu, first cell: %s\n",
                db.scalar("SELECT COUNT(*) FROM lootdrop"), queries.size(),
                form.count_labels[1]->caption().substr(0, 5).c_str());
    bench::print_pairs("statistics, in the process", tool, client);
    return 0;
}
