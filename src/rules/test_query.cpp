#include "rules/test_query.h"

#include "database/db_error.h"
#include "database/module1.h"
#include "main_window/form1.h"
#include "main_window/forms.h"
#include "main_window/item_query.h"
#include "platform/app_error.h"
#include "platform/controls.h"
#include "platform/conversions.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

namespace lootmaker {

namespace {

void count_matching_items(CommandButton& button) {
    form1().Generate_item_class_sql();
    sql = "SELECT COUNT(id) from items WHERE (";
    sql += itemtype_list();
    sql += rule_clause;
    connect_db();
    rs.open(sql, *conn);
    const double matching = rs.field(0).as_number();
    rs.close();
    button.set_caption(test_caption);
    show_message("Query Passed: " + number_to_text_whole(matching) + " items match criteria");
}

}  // namespace

void test_query(CommandButton& button) {
    run_command(
        [&button] {
            button.set_caption("Working..");
            try {
                count_matching_items(button);
            } catch (const AppError& error) {
                // Only a refused or failing query lands here: connect_db's FatalError passes on,
                // and so does a lost server, which says nothing about the rule.
                const auto* db_error = dynamic_cast<const DbError*>(&error);
                if (db_error != nullptr && db_error->connection_lost()) {
                    throw;
                }
                button.set_caption(test_caption);
                show_message("Error in Query - check the field names and syntax");
                rule_clause.clear();
                sql.clear();
            }
        },
        [&button] { button.set_caption(test_caption); });
}

}  // namespace lootmaker
