// The repair of 10,000 NPCs without a loot table, beside the stock client replaying the statement
// stream that the server logged for it.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "main_window/forms.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/sandbox.h"

using namespace lootmaker;

namespace {

const int npcs = 10000;

// NPCs 1 to 10,000 without a loot table beside as many with one; nothing repaired yet.
void reset(testing::TestDatabase& db) {
    db.exec("DELETE FROM lootdrop WHERE id > 5000");
    db.exec("DELETE FROM lootdrop_entries WHERE lootdrop_id > 5000");
    db.exec("DELETE FROM loottable WHERE id > 5000");
    db.exec("DELETE FROM loottable_entries WHERE loottable_id > 5000");
    db.exec("UPDATE npc_types SET loottable_id = 0 WHERE id <= " + std::to_string(npcs));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;
    db.exec(
        "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 1 + seq % 60, "
        "IF(seq <= " +
        std::to_string(npcs) + ", 0, 1 + seq % 5000) FROM seq_1_to_" + std::to_string(2 * npcs));
    db.exec("INSERT INTO loottable SELECT seq, 'table', 0, 0, 0 FROM seq_1_to_5000");
    db.exec("INSERT INTO lootdrop SELECT seq, 'drop' FROM seq_1_to_5000");
    db.exec(
        "INSERT INTO items (id, itemtype, name) SELECT seq, 10, IF(seq % 3 = 0, CONCAT('cloth "
        "', seq), IF(seq % 3 = 1, CONCAT('rusty ', seq), CONCAT('sword ', seq))) FROM "
        "seq_1_to_3000");

    set_message_handler([](const std::string&) {});
    Form1 form;
    set_form1(&form);
    form.Form_Load();
    form.show();

    // One logged run for the stream, then timed runs with the log off on both sides.
    db.exec("SET GLOBAL log_output = 'TABLE'");
    db.exec("TRUNCATE mysql.general_log");
    db.exec("SET GLOBAL general_log = 'ON'");
    form.Command4->click();
    db.exec("SET GLOBAL general_log = 'OFF'");
    // The driver sends queries as prepared statements: their Execute lines count, not Prepare.
    const std::vector<std::string> stream = db.column(
        "SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', 'Execute') AND "
        "argument NOT LIKE '%general_log%' ORDER BY event_time");
    const long long repaired =
        db.scalar("SELECT COUNT(*) FROM npc_types WHERE id <= " + std::to_string(npcs) +
                  " AND loottable_id > 5000");

    // Alternating rounds, so that both sides see the same load of the machine.
    const int rounds = 3;
    std::vector<double> tool;
    std::vector<double> client;
    long long timed = 0;
    long long replayed = 0;
    for (int r = 0; r < rounds; ++r) {
        reset(db);
        form.Command4->setEnabled(true);
        tool.push_back(bench::seconds([&] { form.Command4->click(); }));
        timed = db.scalar("SELECT COUNT(*) FROM loottable WHERE id > 5000");
        reset(db);
        client.push_back(bench::replay_with_client(db.name(), stream));
        replayed = db.scalar("SELECT COUNT(*) FROM loottable WHERE id > 5000");
    }
    const double tool_time = bench::median(tool);
    const double client_time = bench::median(client);

    std::printf("NPCs repaired: %lld (timed run %lld, replayed %lld), statements: %zu\n", repaired,
                timed, replayed, stream.size());
    std::printf("tool: %.3f s, client: %.3f s (medians of %d)\n", tool_time, client_time, rounds);
    std::printf("repair ratio: %.3f\n", tool_time / client_time);
    return 0;
}
