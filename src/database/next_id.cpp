#include "database/next_id.h"

#include "database/module1.h"
#include "platform/conversions.h"

namespace lootmaker {

double next_id(const std::string& largest_id_query) {
    sql = largest_id_query;
    rs.open(sql, *conn);
    const Value largest = rs.field(0);
    rs.close();
    return (largest.is_null() ? 0.0 : number_from_text(largest.as_text())) + 1;
}

}  // namespace lootmaker
