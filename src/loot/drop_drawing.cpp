#include "loot/drop_drawing.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/db_session.h"
#include "database/next_id.h"
#include "loot/loot_state.h"
#include "platform/app_error.h"
#include "platform/conversions.h"
#include "platform/random.h"

namespace lootmaker {

std::unique_ptr<Transaction> lootdrop(LootState& loot, DbSession& session) {
    session.connect_db();
    auto unit = std::make_unique<Transaction>(session.conn);
    loot.lootdrop_id = round_to_int32(next_id(session, "SELECT MAX(id) FROM lootdrop"));
    return unit;
}

namespace {

constexpr long attempt_limit = 10'000'000;

[[noreturn]] void throw_too_few_ids(int count) {
    throw AppError(5, "Invalid procedure call or argument: the item list cannot give " +
                          number_to_text(count) + " different items for a drop");
}

// Position p of item_list as a whole id; a place never written counts as 0.
std::int32_t id_at(const LootState& loot, int p) {
    return round_to_int32(p >= 1 && p <= item_list_places ? loot.item_list[p] : 0.0);
}

// Positions 1 to n drawn without replacement: a partial shuffle that only remembers the
// places it has swapped, so one attempt costs O(count) whatever n is.
class PositionShuffle {
  public:
    explicit PositionShuffle(int n) : n_(n) {}

    int draw(int already_drawn) {
        const int remaining = n_ - already_drawn;
        const float r = random_fraction();
        const int j =
            already_drawn + static_cast<int>(std::floor(static_cast<double>(r) * remaining));
        const int picked = at(j);
        set(j, at(already_drawn));
        return picked + 1;
    }

    void reset() { swapped_.clear(); }

  private:
    int at(int index) const {
        for (const auto& [key, value] : swapped_) {
            if (key == index) {
                return value;
            }
        }
        return index;
    }
    void set(int index, int value) {
        for (auto& entry : swapped_) {
            if (entry.first == index) {
                entry.second = value;
                return;
            }
        }
        swapped_.emplace_back(index, value);
    }

    int n_;
    std::vector<std::pair<int, int>> swapped_;
};

}  // namespace

std::vector<std::int32_t> draw_distinct_ids(int positions, int count,
                                            const std::function<std::int32_t(int)>& id_at) {
    if (count <= 0) {
        return {};
    }
    if (positions < count) {
        throw_too_few_ids(count);
    }
    PositionShuffle shuffle(positions);
    std::vector<std::int32_t> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::int32_t> seen;
    for (long attempt = 0; attempt < attempt_limit; ++attempt) {
        shuffle.reset();
        seen.clear();
        drawn.clear();
        bool repeat = false;
        for (int i = 1; i <= count; ++i) {
            drawn.push_back(id_at(shuffle.draw(i - 1)));
            if (!seen.insert(drawn.back()).second) {
                repeat = true;
                break;
            }
        }
        if (!repeat) {
            return drawn;
        }
    }
    throw_too_few_ids(count);
}

int distinct_ids(int positions, const std::function<std::int32_t(int)>& id_at, int enough) {
    std::unordered_set<std::int32_t> ids;
    for (int p = 1; p <= positions && static_cast<int>(ids.size()) < enough; ++p) {
        ids.insert(id_at(p));
    }
    return static_cast<int>(ids.size());
}

void generate_random_unique_list_for_drop(LootState& loot, int count) {
    reseed_random_from_clock();
    if (count <= 0) {
        return;
    }
    if (count > drop_item_places) {
        throw_too_few_ids(count);
    }
    const int positions = loot.item_count;
    const auto item_at = [&loot](int p) { return id_at(loot, p); };
    // One item from an empty list: the entry at position 1.
    if (positions < count && count == 1) {
        const float r = random_fraction();
        loot.drop_items[1] =
            item_at(static_cast<int>(std::floor(static_cast<double>(r) * positions)) + 1);
        return;
    }
    const std::vector<std::int32_t> drawn = draw_distinct_ids(positions, count, item_at);
    std::copy(drawn.begin(), drawn.end(), loot.drop_items.begin() + 1);
}

int distinct_item_ids(const LootState& loot) {
    return distinct_ids(loot.item_count, [&loot](int p) { return id_at(loot, p); });
}

}  // namespace lootmaker
