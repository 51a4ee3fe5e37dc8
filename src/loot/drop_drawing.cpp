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

// Whole draws again until one has no repeat, or until the failed ones have used up
// budget draws; an empty result then. The budget is checked only between whole
// draws, so a draw that passes is as likely as without it.
std::vector<std::int32_t> redraw_until_distinct(int positions, int count,
                                                const std::function<std::int32_t(int)>& id_at,
                                                long budget) {
    PositionShuffle shuffle(positions);
    std::vector<std::int32_t> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::int32_t> seen;
    long used = 0;
    while (used < budget) {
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
        used += static_cast<long>(drawn.size());
    }
    return {};
}

// Uniform in [0, 1) on a grid of 2^-48: two draws, so that choices with a chance far below
// 2^-24 keep it.
double fine_fraction() {
    const double high = random_fraction();
    const double low = random_fraction();
    return high + low / 16777216.0;
}

// Uniform in 0 to n - 1.
int uniform_below(int n) {
    const double scaled = std::floor(fine_fraction() * n);
    return std::min(n - 1, static_cast<int>(scaled));
}

// The different ids of a list, those that occur equally often side by side.
struct CountGroup {
    int occurrences;
    std::size_t first;  // into the ids sorted by occurrences
    int size;
};

// The chance of a set of different ids is the product of their occurrences; summed over all
// sets of j ids taken from groups g onward it is suffix_sum(g, j). Only sums of positive
// products, so no cancellation; every nonzero sum lies between 1 and positions^j / j!, which
// the 80-bit long double holds with room to spare (2^31 positions and 100 ids: about 10^775).
class SetWeights {
  public:
    SetWeights(const std::vector<CountGroup>& groups, int count)
        : count_(count), sums_((groups.size() + 1) * static_cast<std::size_t>(count + 1), 0.0L) {
        at(groups.size(), 0) = 1.0L;
        for (std::size_t g = groups.size(); g-- > 0;) {
            const std::vector<long double> ways = group_ways(groups[g], count);
            for (int j = 0; j <= count; ++j) {
                long double sum = 0.0L;
                for (int t = 0; t < static_cast<int>(ways.size()) && t <= j; ++t) {
                    sum += ways[static_cast<std::size_t>(t)] * at(g + 1, j - t);
                }
                at(g, j) = sum;
            }
        }
    }

    long double suffix_sum(std::size_t g, int j) const {
        return sums_[g * static_cast<std::size_t>(count_ + 1) + static_cast<std::size_t>(j)];
    }

    // Summed chance of every choice of t ids of the group, t from 0 to at most limit:
    // C(size, t) * occurrences^t.
    static std::vector<long double> group_ways(const CountGroup& group, int limit) {
        const int most = std::min(group.size, limit);
        std::vector<long double> ways(static_cast<std::size_t>(most + 1));
        ways[0] = 1.0L;
        for (int t = 1; t <= most; ++t) {
            ways[static_cast<std::size_t>(t)] = ways[static_cast<std::size_t>(t - 1)] *
                                                group.occurrences * (group.size - t + 1) / t;
        }
        return ways;
    }

  private:
    long double& at(std::size_t g, int j) {
        return sums_[g * static_cast<std::size_t>(count_ + 1) + static_cast<std::size_t>(j)];
    }

    int count_;
    std::vector<long double> sums_;
};

}  // namespace

std::vector<std::int32_t> draw_distinct_ids_directly(
    int positions, int count, const std::function<std::int32_t(int)>& id_at) {
    if (count <= 0) {
        return {};
    }
    std::vector<std::int32_t> listed(static_cast<std::size_t>(std::max(positions, 0)));
    for (int p = 1; p <= positions; ++p) {
        listed[static_cast<std::size_t>(p - 1)] = id_at(p);
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::pair<int, std::int32_t>> counted;  // occurrences, id
    for (std::size_t i = 0; i < listed.size();) {
        std::size_t end = i;
        while (end < listed.size() && listed[end] == listed[i]) {
            ++end;
        }
        counted.emplace_back(static_cast<int>(end - i), listed[i]);
        i = end;
    }
    if (static_cast<int>(counted.size()) < count) {
        throw_too_few_ids(count);
    }
    std::sort(counted.begin(), counted.end());
    std::vector<CountGroup> groups;
    for (std::size_t i = 0; i < counted.size(); ++i) {
        if (groups.empty() || groups.back().occurrences != counted[i].first) {
            groups.push_back({counted[i].first, i, 0});
        }
        ++groups.back().size;
    }
    // Distinct occurrence counts sum to at most positions, so there are few groups.
    const SetWeights weights(groups, count);

    // Group by group, how many of its ids the set takes, as likely as the sets that choice
    // leaves; then which of them, all equally likely.
    std::vector<std::int32_t> drawn;
    drawn.reserve(static_cast<std::size_t>(count));
    int wanted = count;
    for (std::size_t g = 0; g < groups.size() && wanted > 0; ++g) {
        const std::vector<long double> ways = SetWeights::group_ways(groups[g], wanted);
        std::vector<long double> chance(ways.size());
        long double total = 0.0L;
        for (std::size_t t = 0; t < ways.size(); ++t) {
            chance[t] = ways[t] * weights.suffix_sum(g + 1, wanted - static_cast<int>(t));
            total += chance[t];
        }
        std::size_t take = chance.size() - 1;
        while (chance[take] == 0.0L) {
            --take;
        }
        const long double r = static_cast<long double>(fine_fraction()) * total;
        long double below = 0.0L;
        for (std::size_t t = 0; t < take; ++t) {
            below += chance[t];
            if (r < below) {
                take = t;
                break;
            }
        }
        const std::size_t first = groups[g].first;
        const int size = groups[g].size;
        for (int i = 0; i < static_cast<int>(take); ++i) {
            const int j = i + uniform_below(size - i);
            std::swap(counted[first + static_cast<std::size_t>(i)],
                      counted[first + static_cast<std::size_t>(j)]);
            drawn.push_back(counted[first + static_cast<std::size_t>(i)].second);
        }
        wanted -= static_cast<int>(take);
    }
    // Every order of a set is equally likely.
    for (int i = count - 1; i > 0; --i) {
        std::swap(drawn[static_cast<std::size_t>(i)],
                  drawn[static_cast<std::size_t>(uniform_below(i + 1))]);
    }
    return drawn;
}

std::vector<std::int32_t> draw_distinct_ids(int positions, int count,
                                            const std::function<std::int32_t(int)>& id_at,
                                            long budget) {
    if (count <= 0) {
        return {};
    }
    if (positions < count) {
        throw_too_few_ids(count);
    }
    std::vector<std::int32_t> drawn = redraw_until_distinct(positions, count, id_at, budget);
    if (drawn.empty()) {
        drawn = draw_distinct_ids_directly(positions, count, id_at);
    }
    return drawn;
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
