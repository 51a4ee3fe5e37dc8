// "Execute" over 20,000 NPCs with their own loot tables, beside the stock client replaying the
// statement stream that the server logged for it.
#include <QApplication>
#include <cstdio>

#include "main_window/form1.h"
#include "main_window/forms.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;
    const int npcs = 20000;
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 1 + seq % 10, "
        "seq FROM seq_1_to_" +
        std::to_string(npcs));
    db.exec("INSERT INTO loottable SELECT seq, 'table', 0, 0, 0 FROM seq_1_to_" +
            std::to_string(npcs));
    db.exec("INSERT INTO items (id, itemtype, name) SELECT seq, 10, 'item' FROM seq_1_to_5000");
    db.exec("INSERT INTO lootdrop VALUES (1, 'existing')");

    set_message_handler([](const std::string&) {});
    Form1 form;
    set_form1(&form);
    form.Form_Load();
    form.perc_of_npcs->setText("101");
    form.item_max->setText("5");

    auto clear_drops = [&] {
        db.exec("DELETE FROM lootdrop WHERE id > 1");
        db.exec("DELETE FROM lootdrop_entries");
        db.exec("DELETE FROM loottable_entries");
    };

    // A first run with the server's general log on gives the statement stream.
    db.exec("SET GLOBAL log_output = 'TABLE'");
    db.exec("TRUNCATE mysql.general_log");
    db.exec("SET GLOBAL general_log = 'ON'");
    form.Command2->click();
    db.exec("SET GLOBAL general_log = 'OFF'");
    const std::vector<std::string> stream = db.column(
        "SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', "
        "'Execute') AND argument NOT LIKE '%general_log%' ORDER BY event_time");
    clear_drops();

    // Timed runs with the log off, the tool and the client in turn: the median of the pairs'
    // ratios holds when the machine's speed drifts.
    const int rounds = 3;
    std::vector<double> tool, client, ratios;
    long long drops = 0;
    long long replayed = 0;
    for (int round = 0; round < rounds; ++round) {
        tool.push_back(bench::seconds([&] { form.Command2->click(); }));
        drops = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
        clear_drops();
        client.push_back(bench::replay_with_client(db.name(), stream));
        replayed = db.scalar("SELECT COUNT(*) FROM lootdrop") - 1;
        clear_drops();
        ratios.push_back(tool.back() / client.back());
    }

    std::printf("drops made: %lld (replayed %lld), statements: %zu\n", drops, replayed,
                stream.size());
    std::printf("tool: %.3f s, client: %.3f s (medians of %d)\n", bench::median(tool),
                bench::median(client), rounds);
    std::printf("generation ratio: %.3f\n", bench::median(ratios));
    return 0;
}
