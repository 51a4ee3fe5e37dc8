#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/row.h"
#include "database/value.h"

namespace lootmaker {

class DbConnection;
struct BoundQuery;

// A static recordset: the whole result is fetched when it opens. For results of one or a few
// rows; a long result is read forward with read_each.
class Recordset {
  public:
    void open(std::string_view sql, DbConnection& connection);
    void open(const BoundQuery& query, DbConnection& connection);
    void close();
    bool is_open() const { return open_; }

    long record_count() const;
    void move_first();
    void move_next();
    bool eof() const;

    Value field(std::size_t index) const;
    Value field(std::string_view name) const;

    // Runs a query and hands each row to `each` as it is fetched, keeping none: a forward read
    // holds one row at a time however large the result. Returns the number of rows; the
    // recordset is left closed.
    long read_each(std::string_view sql, DbConnection& connection, const RowHandler& each);

  private:
    template <typename Query>
    void open_on(const Query& query, DbConnection& connection);
    void require_open() const;
    void require_row() const;

    bool open_ = false;
    std::size_t position_ = 0;
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
};

}  // namespace lootmaker
