#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/bound_query.h"
#include "database/row.h"
#include "database/value.h"

namespace lootmaker {

// An error of the driver or server: the native error number and the driver's description.
class DbError;

namespace odbc {

struct Handles;

// How a unit of work isolates itself: the session's usual level, or serializable, under which
// its plain reads lock what they read (and the gaps between) until it ends.
enum class Isolation { usual, serializable };

// One open server connection; the handles are freed when it goes.
class Connection {
  public:
    // Opens a connection; a failure throws DbError.
    explicit Connection(const std::string& connection_string);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs a statement that returns no rows.
    void execute(std::string_view sql);
    // Runs a query and returns every row at once.
    struct Result {
        std::vector<std::string> columns;
        std::vector<std::vector<Value>> rows;
    };
    Result query(std::string_view sql);
    // Runs a query with its values bound to the shape's markers. The shape is prepared at its
    // first use and kept for the connection; the statement observer gets the query's text().
    Result query(const BoundQuery& query);
    // Runs a query and hands each row to `each` as it is fetched; returns the number of rows.
    // No statement can run on the connection until the last row is read, so it reads to the
    // end before it returns.
    long read_each(std::string_view sql, const RowHandler& each);

    void begin(Isolation isolation = Isolation::usual);
    void commit();
    void rollback();
    bool in_transaction() const { return in_transaction_; }
    // False when the connection must not be handed out again: its server is gone, or a level
    // meant for one unit of work is still waiting for that unit to start.
    bool reusable() const { return !lost_ && !level_pending_; }
    // False once the driver knows the server connection is gone.
    bool alive() const;
    // True once a call failed because the server connection was lost; it never comes back.
    bool lost() const { return lost_; }
    // Time since the last call on the server: a server drops a session idle for long.
    std::chrono::steady_clock::duration idle_time() const;

  private:
    // Runs a call on the server: stamps the connection's use and notes a lost connection.
    template <typename Call>
    auto on_server(Call call);

    std::unique_ptr<Handles> handles_;
    bool in_transaction_ = false;
    bool lost_ = false;
    bool level_pending_ = false;
    std::chrono::steady_clock::time_point last_used_;
};

// How long a connect may wait for the server's greeting, and a statement for its answer; past
// either the call fails as a lost connection. Tests lower them.
struct WaitLimits {
    std::chrono::seconds connect{15};
    std::chrono::seconds answer{60};
};
void set_wait_limits(WaitLimits limits);
// The connection string as the driver gets it: the given one with the wait limits added.
std::string driver_connection_string(const std::string& connection_string);

// Tests see every statement text sent, in order.
using StatementObserver = std::function<void(std::string_view)>;
void set_statement_observer(StatementObserver observer);
const StatementObserver& statement_observer();
void notify_statement(std::string_view sql);

}  // namespace odbc
}  // namespace lootmaker
