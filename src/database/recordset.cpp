#include "database/recordset.h"

#include <strings.h>

#include "database/db_connection.h"
#include "platform/app_error.h"

namespace lootmaker {

template <typename Query>
void Recordset::open_on(const Query& query, DbConnection& connection) {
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
    require_row();
}

void Recordset::move_next() {
    require_row();
    ++position_;
}

bool Recordset::eof() const {
    require_open();
    return position_ >= rows_.size();
}

Value Recordset::field(std::size_t index) const {
    require_row();
    if (index >= columns_.size()) {
        throw AppError(error_numbers::item_field_not_found,
                       "Item cannot be found in the collection corresponding to the requested "
                       "name or ordinal.");
    }
    return rows_[position_][index];
}

Value Recordset::field(std::string_view name) const {
    require_open();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].size() == name.size() &&
            strncasecmp(columns_[i].data(), name.data(), name.size()) == 0) {
            return field(i);
        }
    }
    return field(columns_.size());
}

}  // namespace lootmaker
