/*
 * Holds a whole query result in memory and walks it by position. open_on fetches every row at once
 * and close empties them. Each move and field read checks first that the recordset is open, then
 * that the position is on a row. read_each skips the stored rows and leaves the recordset closed.
 */
#include "database/recordset.h"

#include "database/db_connection.h"
#include "platform/app_error.h"

namespace lootmaker {

template <typename Query>
void Recordset::open_on(const Query& query, DbConnection& connection) {
    // Closing first means a query that throws leaves the recordset closed with no old rows, not
    // still showing the last result.
    close();
    odbc::Connection::Result result = connection.query(query);
    columns_ = std::move(result.columns);
    rows_ = std::move(result.rows);
    position_ = 0;
    open_ = true;
}

void Recordset::open(std::string_view sql, DbConnection& connection) {
    open_on(sql, connection);
}

void Recordset::open(const BoundQuery& query, DbConnection& connection) {
    open_on(query, connection);
}

void Recordset::close() {
    open_ = false;
    columns_.clear();
    rows_.clear();
    position_ = 0;
}

void Recordset::require_open() const {
    if (!open_) {
        throw_object_closed();
    }
}

void Recordset::require_row() const {
    require_open();
    if (position_ >= rows_.size()) {
        throw AppError(error_numbers::no_current_record,
                       "Either BOF or EOF is True, or the current record has been deleted. "
                       "Requested operation requires a current record.");
    }
}

long Recordset::record_count() const {
    require_open();
    return static_cast<long>(rows_.size());
}

void Recordset::move_first() {
    require_open();
    position_ = 0;
    // Checked after the reset, so an open but empty result throws no-current-record here.
    require_row();
}

void Recordset::move_next() {
    // From the last row one step is allowed, which makes eof true; a further call throws.
    require_row();
    ++position_;
}

bool Recordset::eof() const {
    require_open();
    return position_ >= rows_.size();
}

Value Recordset::field(std::size_t index) const {
    require_row();
    return Row(columns_, rows_[position_]).field(index);
}

Value Recordset::field(std::string_view name) const {
    require_row();
    return Row(columns_, rows_[position_]).field(name);
}

long Recordset::read_each(std::string_view sql, DbConnection& connection, const RowHandler& each) {
    close();
    return connection.read_each(sql, each);
}

}  // namespace lootmaker
