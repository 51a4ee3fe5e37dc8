#include "database/db_connection.h"

#include <chrono>
#include <vector>

#include "database/db_error.h"
#include "platform/app_error.h"

namespace lootmaker {

namespace {

constexpr std::size_t pool_limit = 2;

// A connection used within this time is reused without asking the server first: the generator
// takes a connection per drop, and a ping each time would cost a round trip. One idle for
// longer may have been dropped by the server (wait_timeout) and is pinged before it goes out.
// The time counts from the last use, not from the hand-back: the shared connection of a
// command is only handed back when the next command connects, maybe hours later.
constexpr auto fresh_for = std::chrono::seconds(1);

struct Pool {
    std::string key;
    std::vector<std::unique_ptr<odbc::Connection>> idle;
};

Pool& pool() {
    static Pool instance;
    return instance;
}

std::unique_ptr<odbc::Connection> acquire(const std::string& key) {
    Pool& p = pool();
    if (p.key != key) {
        p.idle.clear();
        p.key = key;
    }
    while (!p.idle.empty()) {
        std::unique_ptr<odbc::Connection> link = std::move(p.idle.back());
        p.idle.pop_back();
        if (link->idle_time() < fresh_for || link->alive()) {
            return link;
        }
    }
    return std::make_unique<odbc::Connection>(key);
}

void release(const std::string& key, std::unique_ptr<odbc::Connection> link) {
    if (!link) {
        return;
    }
    try {
        if (link->in_transaction()) {
            link->rollback();
        }
    } catch (const AppError&) {
        return;  // a broken connection is not kept
    }
    // Nor one whose server went away, or whose isolation level for one unit may still be pending:
    // handed out again unasked, it would fail or change the next command.
    if (!link->reusable()) {
        return;
    }
    Pool& p = pool();
    if (p.key == key && p.idle.size() < pool_limit) {
        p.idle.push_back(std::move(link));
    }
}

}  // namespace

DbConnection::DbConnection(const std::string& connection_string)
    : key_(connection_string), link_(acquire(connection_string)) {}

DbConnection::~DbConnection() {
    close();
}

odbc::Connection& DbConnection::link() {
    if (!link_) {
        throw_object_closed();
    }
    return *link_;
}

void DbConnection::execute(std::string_view sql) {
    link().execute(sql);
}

odbc::Connection::Result DbConnection::query(std::string_view sql) {
    return link().query(sql);
}

odbc::Connection::Result DbConnection::query(const BoundQuery& query) {
    return link().query(query);
}

long DbConnection::read_each(std::string_view sql, const RowHandler& each) {
    return link().read_each(sql, each);
}

void DbConnection::close() {
    release(key_, std::move(link_));
}

void DbConnection::begin(odbc::Isolation isolation) {
    link().begin(isolation);
}
void DbConnection::commit() {
    link().commit();
}
void DbConnection::rollback() {
    link().rollback();
}

void drain_connection_pool() {
    pool().idle.clear();
}

std::size_t idle_pooled_connections() {
    return pool().idle.size();
}

Transaction::Transaction(std::shared_ptr<DbConnection> connection, odbc::Isolation isolation)
    : connection_(std::move(connection)) {
    connection_->begin(isolation);
}

Transaction::~Transaction() {
    if (!done_ && connection_->is_open()) {
        try {
            connection_->rollback();
        } catch (const AppError&) {
            // The server is gone; it drops the unfinished work itself.
        }
    }
}

void Transaction::commit() {
    connection_->commit();
    done_ = true;
}

}  // namespace lootmaker
