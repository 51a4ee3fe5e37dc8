#pragma once

// Rows for the maintenance tests, written the way the generator and the repair write them.

#include <string>

#include "support/sandbox.h"

namespace lootmaker::testing {

// A generated drop of one level list entry and category name, with `entries` item rows and one
// link from the loot table `table_id`.
inline void add_drop(TestDatabase& db, int id, const std::string& name, int table_id,
                     int entries = 2) {
    db.exec("INSERT INTO lootdrop (id,name) VALUES (" + std::to_string(id) + ",'" + name + "')");
    for (int e = 0; e < entries; ++e) {
        db.exec("INSERT INTO lootdrop_entries VALUES (" + std::to_string(id) + "," +
                std::to_string(500 + e) + ",1,1,10,0,127,1)");
    }
    db.exec("INSERT INTO loottable_entries VALUES (" + std::to_string(table_id) + "," +
            std::to_string(id) + ",1,50,1,0)");
}

inline long long count_of(TestDatabase& db, const std::string& table, int lootdrop_id) {
    return db.scalar("SELECT count(*) FROM " + table +
                     " WHERE lootdrop_id=" + std::to_string(lootdrop_id));
}

}  // namespace lootmaker::testing
