#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "database/odbc.h"

namespace lootmaker {

// The shared connection object: an open server connection until it is closed or dropped.
// A dropped or closed connection goes back to a small pool, rolled back, for the next one.
class DbConnection {
  public:
    explicit DbConnection(const std::string& connection_string);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    void execute(std::string_view sql);
    odbc::Connection::Result query(std::string_view sql);
    odbc::Connection::Result query(const BoundQuery& query);
    long read_each(std::string_view sql, const RowHandler& each);
    void close();
    bool is_open() const { return link_ != nullptr; }

    void begin(odbc::Isolation isolation = odbc::Isolation::usual);
    void commit();
    void rollback();

  private:
    odbc::Connection& link();
    std::string key_;
    std::unique_ptr<odbc::Connection> link_;
};

// Ends the pool's idle connections; tests start afresh with it.
void drain_connection_pool();
// Number of idle connections the pool keeps.
std::size_t idle_pooled_connections();

// Rolls back a connection's open unit of work unless it was committed.
class Transaction {
  public:
    explicit Transaction(std::shared_ptr<DbConnection> connection,
                         odbc::Isolation isolation = odbc::Isolation::usual);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    std::shared_ptr<DbConnection> connection_;
    bool done_ = false;
};

}  // namespace lootmaker
