// The repair of 10,000 NPCs without a loot table, in the process without a shown window, beside the
// stock client replaying the statement stream that the server logged for it.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "main_window/main_window.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;
    bench::seed_repair(db);

    set_message_handler([](const std::string&) {});
    MainWindow form;
    form.load();
    form.show();

    // One logged run for the stream, then timed runs with the log off on both sides.
    testing::start_general_log(db);
    form.repair_button->click();
    const std::vector<std::string> stream = bench::logged_statements(db);
    const long long repaired = bench::repaired_npcs(db);

    const int rounds = 5;
    std::vector<double> tool;
    std::vector<double> client;
    long long timed = 0;
    long long replayed = 0;
    bench::in_pairs(
        rounds,
        [&] {
            bench::reset_repair(db);
            form.repair_button->setEnabled(true);
            tool.push_back(bench::seconds([&] { form.repair_button->click(); }));
            timed = bench::repaired_npcs(db);
        },
        [&] {
            bench::reset_repair(db);
            client.push_back(bench::replay_with_client(db.name(), stream));
            replayed = bench::repaired_npcs(db);
        });

    std::printf("NPCs repaired: %lld (timed run %lld, replayed %lld), statements: %zu\n", repaired,
                timed, replayed, stream.size());
    bench::print_pairs("repair, headless", tool, client);
    return 0;
}
