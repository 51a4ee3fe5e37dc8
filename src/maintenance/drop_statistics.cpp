/*
 * Counts the generated drops of each level list entry in each loot category. The count of each
 * category goes to the progress as soon as it is read. Events run only after an entry's last
 * category. Columns are numbered from 1, so entry i reports as column i + 1.
 */
#include "maintenance/drop_statistics.h"

#include "database/db_session.h"
#include "loot/loot_categories.h"
#include "maintenance/maintenance_sql.h"

namespace lootmaker {

void count_generated_drops(DbSession& session, const std::vector<std::string>& entries,
                           StatisticsProgress& progress) {
    session.connect_db();
    progress.status("WORKING...");
    progress.fraction(0);
    const double n = static_cast<double>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        progress.column(column, "");
        // With 4 entries, entry 1 sets the fraction to 0.25, so the line moves before that entry
        // is counted.
        progress.fraction(static_cast<double>(column) / n);
        std::string counts;
        for (const LootCategory& category : loot_categories) {
            const BoundQuery count =
                maintenance_sql::bound_drop_count_query(entries[i], category.statistics_name);
            session.sql = count.text();
            session.rs.open(count, *session.conn);
            counts += session.rs.field(0).as_text() + "\r\n";
            progress.column(column, counts);
            session.rs.close();
        }
        progress.let_events_run();
    }
}

}  // namespace lootmaker
