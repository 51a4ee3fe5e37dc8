#pragma once

#include <string>
#include <vector>

#include "loot/progress.h"

namespace lootmaker {

struct DbSession;

// What the statistics tell whoever shows them, beyond their progress.
class StatisticsProgress : public Progress {
  public:
    // The counts of one level list entry so far, one line per statistics row; column 1 is the
    // first entry.
    virtual void column(int column, const std::string& counts) = 0;

  protected:
    ~StatisticsProgress() = default;
};

// Counts the generated drops of every level list entry and statistics row, one entry after the
// other, letting events run between the entries.
void count_generated_drops(DbSession& session, const std::vector<std::string>& entries,
                           StatisticsProgress& progress);

}  // namespace lootmaker
