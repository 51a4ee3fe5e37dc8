#pragma once

#include "platform/app_error.h"

namespace lootmaker {

class DbError : public AppError {
  public:
    DbError(long number, std::string description, std::string sqlstate)
        : AppError(number, std::move(description)), sqlstate_(std::move(sqlstate)) {}
    const std::string& sqlstate() const { return sqlstate_; }

  private:
    std::string sqlstate_;
};

}  // namespace lootmaker
