#pragma once

namespace lootmaker {

struct DbSession;
struct LootState;

// Deletes the generated drops of the level range, with their entries and links, all or none.
// The range must be set.
void delete_generated_drops(const LootState& loot, DbSession& session);

}  // namespace lootmaker
