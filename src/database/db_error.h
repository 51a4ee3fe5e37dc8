#pragma once

#include "platform/app_error.h"

namespace lootmaker {

// A text that holds a NUL character, refused before it reaches the driver (ADO's number for an
// argument that is out of its acceptable range).
inline constexpr long statement_with_nul = 3001;

class DbError : public AppError {
  public:
    DbError(long number, std::string description, std::string sqlstate)
        : AppError(number, std::move(description)), sqlstate_(std::move(sqlstate)) {}
    const std::string& sqlstate() const { return sqlstate_; }

    // The server link went away (SQLSTATE class 08, "server has gone away", "lost connection
    // during query" or "at handshake"), as against a statement that the server refused.
    bool connection_lost() const {
        return sqlstate_.rfind("08", 0) == 0 || number() == 2006 || number() == 2013 ||
               number() == 2055;
    }

  private:
    std::string sqlstate_;
};

}  // namespace lootmaker
