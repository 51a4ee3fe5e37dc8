#include "maintenance/drop_deletion.h"

#include <string>
#include <vector>

#include "database/module1.h"
#include "main_window/form1.h"
#include "main_window/form1_layout.h"
#include "maintenance/maintenance_sql.h"
#include "platform/runtime.h"

namespace lootmaker {

namespace {

void run_deletion(Form1& form) {
    if (level_low.empty() || level_high.empty()) {
        return;
    }
    form.Command1->set_caption("WORKING...");
    connect_db();
    sql = maintenance_sql::deletion_id_query(level_low, level_high);
    open_query(sql);

    // A refused id query leaves rs closed; the row count then fails before anything goes.
    const long n = rs.record_count();
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        ids.push_back(rs.field("id").as_text());
        rs.move_next();
    }
    rs.close();

    // All or nothing: no entry or link may outlive its drop.
    Transaction transaction(conn);
    sql = maintenance_sql::deletion_of_drops(level_low, level_high);
    conn->execute(sql);
    for (const std::string& id : ids) {
        sql = maintenance_sql::deletion_of_entries(id);
        conn->execute(sql);
        sql = maintenance_sql::deletion_of_links(id);
        conn->execute(sql);
    }
    transaction.commit();
    conn->close();

    form.Command1->set_caption(form1_layout::delete_caption);
    beep();
}

}  // namespace

void delete_generated_drops(Form1& form) {
    run_command([&] { run_deletion(form); },
                [&] { form.Command1->set_caption(form1_layout::delete_caption); });
}

}  // namespace lootmaker
