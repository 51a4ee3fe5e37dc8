/*
 * Counts the items that pass the loot state's rule inside run_command, showing Working.. on the
 * button during the count and then a message with the count as a whole number. The second lambda
 * also puts the caption back.
 */
#include "rules/test_query.h"

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "loot/matching_items.h"
#include "platform/controls.h"
#include "platform/conversions.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

namespace lootmaker {

void test_query(CommandButton& button) {
    run_command(
        [&button] {
            button.set_caption("Working..");
            const double matching = count_matching_items(loot, session);
            button.set_caption(test_caption);
            show_message("Query Passed: " + number_to_text_whole(matching) +
                         " items match criteria");
        },
        [&button] { button.set_caption(test_caption); });
}

}  // namespace lootmaker
