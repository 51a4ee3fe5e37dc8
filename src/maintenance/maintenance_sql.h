#pragma once

// Statement texts of the maintenance commands, exactly as they go to the server.

#include <string>

#include "database/bound_query.h"

namespace lootmaker::maintenance_sql {

// The generated drops of one level range, every category.
std::string deletion_id_query(const std::string& low, const std::string& high);
std::string deletion_of_drops(const std::string& low, const std::string& high);
std::string deletion_of_entries(const std::string& id);
std::string deletion_of_links(const std::string& id);

// Generated drops of one level list entry and one statistics row: the count with the drop name
// bound as its value, and the same count as one text.
BoundQuery bound_drop_count_query(const std::string& entry, const std::string& category);
std::string drop_count_query(const std::string& entry, const std::string& category);

inline constexpr const char* repair_marker = "fixed_by_BRASKEL";
inline constexpr const char* npcs_without_loot_query =
    "SELECT id FROM npc_types WHERE loottable_id=0";
inline constexpr const char* candidate_items_query =
    "SELECT id FROM items WHERE name LIKE 'cloth%' OR name LIKE 'rusty%'";
inline constexpr const char* largest_lootdrop_id_query = "SELECT max(id) FROM lootdrop";
inline constexpr const char* largest_loottable_id_query = "SELECT max(id) FROM loottable";
std::string repair_drop_insert(const std::string& drop_id);
std::string repair_drop_entry_insert(const std::string& drop_id, const std::string& item_id);
std::string repair_table_insert(const std::string& table_id);
std::string repair_link_insert(const std::string& table_id, const std::string& drop_id);
std::string repair_npc_update(const std::string& table_id, const std::string& npc_id);

}  // namespace lootmaker::maintenance_sql
