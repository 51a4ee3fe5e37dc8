#pragma once

namespace lootmaker {

struct DbSession;
class Progress;

inline constexpr const char* no_candidate_message =
    "No \"cloth\" or \"rusty\" item exists, so there is nothing to put into the repair loot "
    "drop. Nothing was repaired.";

// Gives every NPC without a loot table one that holds a shared drop of simple items, reporting
// "WORKING: k/n" as it reaches the k-th NPC. Throws Refusal before anything is written when no
// simple item exists.
void repair_npcs_without_loot(DbSession& session, Progress& progress);

}  // namespace lootmaker
