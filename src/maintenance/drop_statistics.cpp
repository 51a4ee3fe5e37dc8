#include "maintenance/drop_statistics.h"

#include <algorithm>
#include <string>

#include "database/module1.h"
#include "main_window/form1.h"
#include "main_window/form1_layout.h"
#include "maintenance/maintenance_sql.h"
#include "platform/command_lock.h"
#include "platform/runtime.h"

namespace lootmaker {

void determine_custom_item_drop_stats(Form1& form) {
    // Events run between the entries; the other database commands wait meanwhile.
    CommandLock::Scope lock;
    connect_db();
    form.lx->set_caption("WORKING...");
    const int n = std::min(form.level->count(), static_cast<int>(form.lvls.size()) - 1);
    const float kept_x2 = form.progress.x2();
    const float width = kept_x2 - form.progress.x1();
    form.progress.set_x2(form.progress.x1());

    for (int i = 0; i < n; ++i) {
        const std::string entry = form.level->entry(i);
        Label* column = form.lvls[static_cast<std::size_t>(i) + 1];
        column->set_caption("");
        form.progress.set_x2(form.progress.x2() + width / static_cast<float>(n));
        form.progress.refresh();
        std::string counts;
        for (const char* category : form1_layout::category_names) {
            sql = maintenance_sql::drop_count_query(entry, category);
            rs.open(sql, *conn);
            counts += rs.field(0).as_text() + "\r\n";
            column->set_caption(counts);
            rs.close();
        }
        do_events();
    }

    form.lx->set_caption(">Ready");
    form.progress.set_x2(kept_x2);
}

void show_drop_statistics(Form1& form) {
    const std::string status = form.lx->caption();
    const float x2 = form.progress.x2();
    run_command([&] { determine_custom_item_drop_stats(form); },
                [&] {
                    form.lx->set_caption(status);
                    form.progress.set_x2(x2);
                });
}

}  // namespace lootmaker
