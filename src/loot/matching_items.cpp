/*
 * Puts the count query built from the loot state into session.sql, connects, opens it and returns
 * its first field as a number. refuse_rule never returns, so both catch branches leave by
 * throwing: a lost connection rethrows as caught, and other failures first empty rule_clause and
 * session.sql.
 */
#include "loot/matching_items.h"

#include "database/db_error.h"
#include "database/db_session.h"
#include "loot/item_query.h"
#include "loot/loot_state.h"
#include "platform/app_error.h"

namespace lootmaker {

namespace {

[[noreturn]] void refuse_rule(LootState& loot, DbSession& session) {
    loot.rule_clause.clear();
    session.sql.clear();
    throw Refusal(rule_error_message);
}

}  // namespace

double count_matching_items(LootState& loot, DbSession& session) {
    session.sql = item_count_query(loot);
    session.connect_db();
    try {
        session.rs.open(session.sql, *session.conn);
        const double matching = session.rs.field(0).as_number();
        session.rs.close();
        return matching;
    } catch (const DbError& error) {
        if (error.connection_lost()) {
            throw;
        }
        refuse_rule(loot, session);
    } catch (const AppError&) {
        refuse_rule(loot, session);
    }
}

}  // namespace lootmaker
