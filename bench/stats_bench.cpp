// "Show Stats" over a lootdrop table of 200,000 rows, beside the stock client running the same 96
// count queries in one session.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main_window/form1.h"
#include "main_window/forms.h"
#include "platform/message_box.h"
#include "support/bench_support.h"
#include "support/captures.h"
#include "support/sandbox.h"

using namespace lootmaker;

namespace {}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::TestDatabase db;

    // 200,000 drops: generated names of every level entry and category, and hand-made ones.
    db.exec(
        "INSERT INTO lootdrop (id, name) "
        "SELECT seq, CASE WHEN seq % 5 = 0 THEN CONCAT('boss drop ', seq) ELSE CONCAT('lvl_', "
        "ELT(1 + seq % 8, '01-10', '11-20', '21-30', '31-40', '41-50', '51-60', '61-99', "
        "'65-99'), '_CUSTOM_', ELT(1 + (seq DIV 8) % 12, 'armour', 'weapon', 'higher lvl misc', "
        "'All lvl misc', 'shields', 'General Food Items', 'Spells/Songs', 'Potions', "
        "'Drums/Arrows/Crafted Rings', 'Ales/Drinks', 'idols charms trinkets', "
        "'high level augment items/Solvents')) END FROM seq_1_to_200000");
    db.exec("ANALYZE TABLE lootdrop");

    set_message_handler([](const std::string&) {});
    Form1 form;
    set_form1(&form);
    form.Form_Load();
    form.show();

    std::vector<std::string> queries;
    {
        testing::StatementLog log;
        form.Command3->click();
        queries = log.statements;
    }

    const int rounds = 21;
    std::vector<double> tool;
    std::vector<double> client;
    for (int r = 0; r < rounds; ++r) {
        tool.push_back(bench::seconds([&] { form.Command3->click(); }));
        client.push_back(bench::replay_with_client(db.name(), queries));
    }
    const double tool_time = bench::median(tool);
    const double client_time = bench::median(client);
    std::printf("lootdrop rows: %lld, queries: %zu, first cell: %s",
                db.scalar("SELECT COUNT(*) FROM lootdrop"), queries.size(),
                form.lvls[1]->caption().substr(0, 5).c_str());
    std::printf("\ntool: %.4f s, client: %.4f s (medians of %d)\n", tool_time, client_time, rounds);
    std::printf("stats ratio: %.3f\n", tool_time / client_time);
    return 0;
}
