/*
 * Checks that the maintenance SQL builders return exactly the texts the commands send. It also
 * checks that the drop count can be written as a parameterised shape with its value kept apart.
 */
#include "maintenance/maintenance_sql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lootmaker {
namespace {

namespace s = maintenance_sql;

// In the LIKE patterns each underscore is escaped with a backslash, so it matches only an
// underscore and not any one character; the trailing % matches any category name.
TEST(MaintenanceSql, TextsAreWrittenAsTheCommandsSendThem) {
    const std::pair<std::string, std::string> cases[] = {
        {s::deletion_id_query("61", "99"),
         "SELECT id from lootdrop WHERE lootdrop.name like 'lvl\\_61-99\\_CUSTOM\\_%'"},
        {s::deletion_of_drops("01", "10"),
         "DELETE FROM lootdrop WHERE lootdrop.name like 'lvl\\_01-10\\_CUSTOM\\_%'"},
        {s::deletion_of_entries("1001"), "DELETE FROM lootdrop_entries WHERE lootdrop_id=1001"},
        {s::deletion_of_links("1001"), "DELETE FROM loottable_entries WHERE lootdrop_id=1001"},
        {s::drop_count_query("01-10", "potions"),
         "select count(id) from lootdrop where lootdrop.name = 'lvl_01-10_CUSTOM_potions'"},
        {s::repair_drop_insert("871"), "INSERT INTO LOOTDROP values (871,'fixed_by_BRASKEL')"},
        {s::repair_drop_entry_insert("871", "530"),
         "INSERT INTO LOOTDROP_ENTRIES values (871,530,1,1,1,0,127,1)"},
        {s::repair_table_insert("391"),
         "INSERT INTO LOOTTABLE values (391,'fixed_by_BRASKEL',100,1000,0)"},
        {s::repair_link_insert("391", "871"),
         "INSERT INTO LOOTTABLE_ENTRIES values (391,871,1,50,1,0)"},
        {s::repair_npc_update("391", "118"),
         "UPDATE npc_types SET loottable_id=391 WHERE npc_types.id=118"},
    };
    for (const auto& [built, expected] : cases) {
        EXPECT_EQ(built, expected);
    }
}

// The drop name, which holds spaces and a slash, goes into values and not into the shape. text()
// writes it back quoted and must equal the plain builder's text.
TEST(MaintenanceSql, TheCountBindsTheDropNameToOneShape) {
    const BoundQuery count =
        s::bound_drop_count_query("65-99", "high level augment items/Solvents");
    EXPECT_EQ(count.shape, "select count(id) from lootdrop where lootdrop.name = ?");
    EXPECT_EQ(count.values,
              std::vector<std::string>{"lvl_65-99_CUSTOM_high level augment items/Solvents"});
    EXPECT_EQ(count.text(), s::drop_count_query("65-99", "high level augment items/Solvents"));
    EXPECT_EQ(count.text(),
              "select count(id) from lootdrop where lootdrop.name = 'lvl_65-99_CUSTOM_high level "
              "augment items/Solvents'");
}

}  // namespace
}  // namespace lootmaker
