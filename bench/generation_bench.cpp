// "Execute" over 20,000 NPCs with their own loot tables, in the process without a shown window,
// beside the stock client replaying the statement stream that the server logged for it.
#include <QApplication>
#include <cstdio>

#include "main_window/main_window.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;
    bench::seed_generation(db);

    set_message_handler([](const std::string&) {});
    MainWindow form;
    form.load();
    form.npc_share_box->setText("101");
    form.items_per_drop_box->setText("5");

    // A first run with the server's general log on gives the statement stream.
    testing::start_general_log(db);
    form.execute_button->click();
    const std::vector<std::string> stream = bench::logged_statements(db);
    bench::clear_generated_drops(db);

    // Timed runs with the log off, the tool and the client in turn.
    const int rounds = 5;
    std::vector<double> tool, client;
    long long drops = 0;
    long long replayed = 0;
    bench::in_pairs(
        rounds,
        [&] {
            tool.push_back(bench::seconds([&] { form.execute_button->click(); }));
            drops = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
            bench::clear_generated_drops(db);
        },
        [&] {
            client.push_back(bench::replay_with_client(db.name(), stream));
            replayed = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
            bench::clear_generated_drops(db);
        });

    std::printf("drops made: %lld (replayed %lld), statements: %zu\n", drops, replayed,
                stream.size());
    bench::print_pairs("generation, headless", tool, client);
    return 0;
}
