/*
 * Builds the SQL texts of two maintenance jobs by pasting their string arguments straight into
 * fixed statements. The deletion statements pick the generated drops of a level range by one LIKE
 * pattern, while the entry and link deletions take one lootdrop id at a time. The repair
 * statements insert a drop, its entries, a table and the link between them, then point an NPC at
 * that table.
 */
#include "maintenance/maintenance_sql.h"

#include "loot/drop_name.h"

namespace lootmaker::maintenance_sql {

namespace {

// Both range statements share this pattern, so the id query and the drop deletion match the same
// drop names.
std::string range_pattern(const std::string& low, const std::string& high) {
    return generated_drops_pattern(level_range(low, high));
}

}  // namespace

std::string deletion_id_query(const std::string& low, const std::string& high) {
    return "SELECT id from lootdrop WHERE lootdrop.name like '" + range_pattern(low, high) + "'";
}

std::string deletion_of_drops(const std::string& low, const std::string& high) {
    return "DELETE FROM lootdrop WHERE lootdrop.name like '" + range_pattern(low, high) + "'";
}

std::string deletion_of_entries(const std::string& id) {
    return "DELETE FROM lootdrop_entries WHERE lootdrop_id=" + id;
}

std::string deletion_of_links(const std::string& id) {
    return "DELETE FROM loottable_entries WHERE lootdrop_id=" + id;
}

BoundQuery bound_drop_count_query(const std::string& entry, const std::string& category) {
    return {"select count(id) from lootdrop where lootdrop.name = ?",
            {generated_drop_name(entry, category)}};
}

std::string drop_count_query(const std::string& entry, const std::string& category) {
    return bound_drop_count_query(entry, category).text();
}

std::string repair_drop_insert(const std::string& drop_id) {
    // Values are given by position, so they must follow the table's column order; the marker goes
    // in quotes as text.
    return "INSERT INTO LOOTDROP values (" + drop_id + ",'" + repair_marker + "')";
}

std::string repair_drop_entry_insert(const std::string& drop_id, const std::string& item_id) {
    return "INSERT INTO LOOTDROP_ENTRIES values (" + drop_id + "," + item_id + ",1,1,1,0,127,1)";
}

std::string repair_table_insert(const std::string& table_id) {
    return "INSERT INTO LOOTTABLE values (" + table_id + ",'" + repair_marker + "',100,1000,0)";
}

std::string repair_link_insert(const std::string& table_id, const std::string& drop_id) {
    return "INSERT INTO LOOTTABLE_ENTRIES values (" + table_id + "," + drop_id + ",1,50,1,0)";
}

std::string repair_npc_update(const std::string& table_id, const std::string& npc_id) {
    return "UPDATE npc_types SET loottable_id=" + table_id + " WHERE npc_types.id=" + npc_id;
}

}  // namespace lootmaker::maintenance_sql
