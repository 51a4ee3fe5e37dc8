#include "database/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "database/db_error.h"

namespace lootmaker::odbc {

namespace {

StatementObserver& observer() {
    static StatementObserver instance;
    return instance;
}

WaitLimits& limits() {
    static WaitLimits instance;
    return instance;
}

bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

[[noreturn]] void throw_diagnostics(SQLSMALLINT type, SQLHANDLE handle, const char* fallback) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    if (handle != SQL_NULL_HANDLE &&
        ok(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length))) {
        throw DbError(native, reinterpret_cast<const char*>(text),
                      reinterpret_cast<const char*>(state));
    }
    throw DbError(0, fallback, "HY000");
}

// The driver reads statement text only up to its first NUL, whatever length it is given: the rest
// would be dropped without a word and a shorter statement run in its place. The server itself
// refuses a NUL outside a literal, so such a text is refused here as the server would refuse it.
void refuse_nul(std::string_view text) {
    const std::size_t at = text.find('\0');
    if (at != std::string_view::npos) {
        throw DbError(statement_with_nul,
                      "The statement holds a NUL character at position " + std::to_string(at + 1) +
                          " and was not sent: the driver would end it there",
                      "42000");
    }
}

SQLHENV environment() {
    static SQLHENV env = [] {
        SQLHENV handle = SQL_NULL_HENV;
        if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle))) {
            throw DbError(0, "The ODBC environment could not be made", "HY000");
        }
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    return env;
}

// A statement handle that is freed when it goes.
class Statement {
  public:
    explicit Statement(SQLHDBC dbc) {
        if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_))) {
            throw_diagnostics(SQL_HANDLE_DBC, dbc, "A statement could not be made");
        }
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void exec(std::string_view sql) {
        refuse_nul(sql);
        const SQLRETURN rc =
            SQLExecDirect(handle_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                          static_cast<SQLINTEGER>(sql.size()));
        if (!ok(rc) && rc != SQL_NO_DATA) {
            fail("The statement failed");
        }
    }
    void prepare(std::string_view sql) {
        refuse_nul(sql);
        if (!ok(SQLPrepare(handle_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                           static_cast<SQLINTEGER>(sql.size())))) {
            fail("The statement failed");
        }
    }
    void run_prepared() {
        const SQLRETURN rc = SQLExecute(handle_);
        if (!ok(rc) && rc != SQL_NO_DATA) {
            fail("The statement failed");
        }
    }
    // Binds each value as text to its marker, in order. The values and lengths are read at the
    // execute, so they must stay in place until then.
    void bind(const std::vector<std::string>& values, std::vector<SQLLEN>& lengths) {
        lengths.resize(values.size());
        bound_ = true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string& value = values[i];
            lengths[i] = static_cast<SQLLEN>(value.size());
            if (!ok(SQLBindParameter(handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                                     SQL_C_CHAR, SQL_VARCHAR, std::max<SQLULEN>(value.size(), 1), 0,
                                     const_cast<char*>(value.data()), lengths[i], &lengths[i]))) {
                fail("A value could not be bound");
            }
        }
    }
    // Done with the statement for now: no cursor stays open and no binding points at values
    // that go.
    void close_cursor() {
        SQLFreeStmt(handle_, SQL_CLOSE);
        if (bound_) {
            SQLFreeStmt(handle_, SQL_RESET_PARAMS);
            bound_ = false;
        }
    }
    [[noreturn]] void fail(const char* fallback) {
        throw_diagnostics(SQL_HANDLE_STMT, handle_, fallback);
    }
    SQLHSTMT get() const { return handle_; }

  private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    bool bound_ = false;
};

enum class Kind { whole, real, decimal, text };

Kind kind_of(SQLSMALLINT type) {
    switch (type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT:
            return Kind::whole;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return Kind::real;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return Kind::decimal;
        default:
            return Kind::text;
    }
}

Value read_cell(Statement& statement, SQLUSMALLINT column, Kind kind) {
    if (kind == Kind::whole) {
        SQLBIGINT whole = 0;
        SQLLEN indicator = 0;
        if (!ok(SQLGetData(statement.get(), column, SQL_C_SBIGINT, &whole, 0, &indicator))) {
            statement.fail("A field could not be read");
        }
        return indicator == SQL_NULL_DATA ? Value() : Value(static_cast<std::int64_t>(whole));
    }
    if (kind == Kind::real) {
        double real = 0;
        SQLLEN indicator = 0;
        if (!ok(SQLGetData(statement.get(), column, SQL_C_DOUBLE, &real, 0, &indicator))) {
            statement.fail("A field could not be read");
        }
        return indicator == SQL_NULL_DATA ? Value() : Value(real);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(statement.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (!ok(rc)) {
            statement.fail("A field could not be read");
        }
        if (indicator == SQL_NULL_DATA) {
            return Value();
        }
        const bool truncated =
            rc == SQL_SUCCESS_WITH_INFO &&
            (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
        text.append(buffer, truncated ? sizeof buffer - 1 : static_cast<std::size_t>(indicator));
        if (!truncated) {
            break;
        }
    }
    if (kind == Kind::decimal) {
        if (text.find_first_of(".eE") == std::string::npos && text.size() < 19) {
            return Value(static_cast<std::int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
        }
        return Value(std::strtod(text.c_str(), nullptr));
    }
    return Value(std::move(text));
}

// Runs a call, noting a lost server connection before its error goes on.
template <typename Call>
auto noting_loss(bool& lost, Call call) {
    try {
        return call();
    } catch (const DbError& error) {
        if (error.connection_lost()) {
            lost = true;
        }
        throw;
    }
}

// The column names of a result and how each column is read.
struct Shape {
    std::vector<std::string> columns;
    std::vector<Kind> kinds;
};

Shape describe(Statement& statement) {
    Shape shape;
    SQLSMALLINT count = 0;
    if (!ok(SQLNumResultCols(statement.get(), &count))) {
        statement.fail("The result could not be read");
    }
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLCHAR name[256] = {};
        SQLSMALLINT name_length = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!ok(SQLDescribeCol(statement.get(), column, name, sizeof name, &name_length, &type,
                               &size, &digits, &nullable))) {
            statement.fail("The result could not be described");
        }
        shape.columns.emplace_back(reinterpret_cast<const char*>(name));
        shape.kinds.push_back(kind_of(type));
    }
    return shape;
}

// Reads the rows one by one into `row` and hands each on; returns how many there were.
template <typename Each>
long fetch_each(Statement& statement, const Shape& shape, Each each) {
    std::vector<Value> row;
    long count = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA) {
            return count;
        }
        if (!ok(rc)) {
            statement.fail("A row could not be fetched");
        }
        row.clear();
        for (std::size_t column = 0; column < shape.kinds.size(); ++column) {
            row.push_back(
                read_cell(statement, static_cast<SQLUSMALLINT>(column + 1), shape.kinds[column]));
        }
        each(row);
        ++count;
    }
}

Connection::Result fetch_all(Statement& statement) {
    Shape shape = describe(statement);
    Connection::Result result;
    fetch_each(statement, shape,
               [&](std::vector<Value>& row) { result.rows.push_back(std::move(row)); });
    result.columns = std::move(shape.columns);
    return result;
}

}  // namespace

// A query runs directly the first time; one that comes again is prepared once per connection
// and run from the cache after that: the generator asks for the next lootdrop id once per drop.
// The shape of a query with bound values is prepared at its first use and cached alike.
constexpr std::size_t prepared_limit = 8;
constexpr std::size_t seen_limit = 32;

struct Handles {
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    std::unique_ptr<Statement> direct;
    std::vector<std::pair<std::string, std::unique_ptr<Statement>>> prepared;
    std::vector<std::string> seen;

    ~Handles() {
        prepared.clear();
        direct.reset();
        if (connected) {
            SQLDisconnect(dbc);
        }
        if (dbc != SQL_NULL_HDBC) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
    }

    Statement& direct_statement() {
        if (!direct) {
            direct = std::make_unique<Statement>(dbc);
        }
        return *direct;
    }

    // The statement to run a query text on: a cached prepared one, a newly prepared one for a
    // text seen before, else the direct one.
    Statement& statement_for(std::string_view sql, bool& prepared_now) {
        prepared_now = true;
        if (Statement* statement = cached(sql)) {
            return *statement;
        }
        const auto again = std::find(seen.begin(), seen.end(), sql);
        if (again == seen.end()) {
            if (seen.size() == seen_limit) {
                seen.erase(seen.begin());
            }
            seen.emplace_back(sql);
            prepared_now = false;
            return direct_statement();
        }
        seen.erase(again);
        return prepare_and_keep(sql);
    }

    // The prepared statement of a shape whose values are bound: prepared at its first use.
    Statement& prepared_for(std::string_view shape) {
        if (Statement* statement = cached(shape)) {
            return *statement;
        }
        return prepare_and_keep(shape);
    }

    // The cached statement of a text, moved to the front, or null.
    Statement* cached(std::string_view sql) {
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (prepared[i].first == sql) {
                std::rotate(prepared.begin(), prepared.begin() + i, prepared.begin() + i + 1);
                return prepared.front().second.get();
            }
        }
        return nullptr;
    }

    Statement& prepare_and_keep(std::string_view sql) {
        auto statement = std::make_unique<Statement>(dbc);
        statement->prepare(sql);
        if (prepared.size() == prepared_limit) {
            prepared.pop_back();
        }
        prepared.emplace(prepared.begin(), std::string(sql), std::move(statement));
        return *prepared.front().second;
    }

    void forget(std::string_view sql) {
        std::erase_if(prepared, [&](const auto& entry) { return entry.first == sql; });
    }
};

template <typename Call>
auto Connection::on_server(Call call) {
    last_used_ = std::chrono::steady_clock::now();
    return noting_loss(lost_, call);
}

Connection::Connection(const std::string& connection_string)
    : handles_(new Handles), last_used_(std::chrono::steady_clock::now()) {
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &handles_->dbc))) {
        throw_diagnostics(SQL_HANDLE_ENV, environment(), "A connection could not be made");
    }
    SQLSetConnectAttr(handles_->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(limits().connect.count()), 0);
    std::string in = driver_connection_string(connection_string);
    if (in.find('\0') != std::string::npos) {
        // Nothing of the string goes into the error: it holds the password.
        throw DbError(statement_with_nul,
                      "The connection settings hold a NUL character and were not used", "HY000");
    }
    SQLCHAR out[2048];
    SQLSMALLINT out_length = 0;
    // Null-terminated: the length parameter has 16 bits and would cut a longer string.
    const SQLRETURN rc =
        SQLDriverConnect(handles_->dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                         out, sizeof out, &out_length, SQL_DRIVER_NOPROMPT);
    // The completed string holds the password: it is wiped and never kept.
    std::memset(out, 0, sizeof out);
    std::fill(in.begin(), in.end(), '\0');
    if (!ok(rc)) {
        throw_diagnostics(SQL_HANDLE_DBC, handles_->dbc, "The connection failed");
    }
    handles_->connected = true;
}

Connection::~Connection() = default;

void Connection::execute(std::string_view sql) {
    notify_statement(sql);
    on_server([&] {
        Statement& statement = handles_->direct_statement();
        statement.exec(sql);
        statement.close_cursor();
    });
}

namespace {

// Starts a query text on the statement that the connection keeps for it.
auto run_query(Handles& handles, std::string_view sql) {
    return [&handles, sql](Statement*& used) {
        bool prepared = false;
        used = &handles.statement_for(sql, prepared);
        if (prepared) {
            used->run_prepared();
        } else {
            used->exec(sql);
        }
    };
}

// Reads the result of the query that `run` puts on a statement (which it names in `used`) and
// starts. Whatever happens, no cursor stays open on a connection that may go back to the pool;
// on a failure of the driver or server the statement cached under `key` is dropped.
template <typename Run, typename Read>
auto read_from(Handles& handles, std::string_view key, Run run, Read read) {
    Statement* used = nullptr;
    try {
        run(used);
        auto result = read(*used);
        used->close_cursor();
        return result;
    } catch (const DbError&) {
        if (used != nullptr) {
            used->close_cursor();
        }
        handles.forget(key);
        throw;
    } catch (...) {
        // The reader of a row gave up: the statement itself stays sound and cached.
        if (used != nullptr) {
            used->close_cursor();
        }
        throw;
    }
}

}  // namespace

Connection::Result Connection::query(std::string_view sql) {
    notify_statement(sql);
    return on_server(
        [&] { return read_from(*handles_, sql, run_query(*handles_, sql), fetch_all); });
}

long Connection::read_each(std::string_view sql, const RowHandler& each) {
    notify_statement(sql);
    return on_server([&] {
        return read_from(*handles_, sql, run_query(*handles_, sql), [&](Statement& statement) {
            const Shape shape = describe(statement);
            return fetch_each(statement, shape, [&](const std::vector<Value>& values) {
                each(Row(shape.columns, values));
            });
        });
    });
}

Connection::Result Connection::query(const BoundQuery& query) {
    if (statement_observer()) {
        notify_statement(query.text());
    }
    std::vector<SQLLEN> lengths;
    return on_server([&] {
        return read_from(
            *handles_, query.shape,
            [&](Statement*& used) {
                used = &handles_->prepared_for(query.shape);
                used->bind(query.values, lengths);
                used->run_prepared();
            },
            fetch_all);
    });
}

// Transactions are plain statements, so the connection's autocommit setting never changes.
void Connection::begin(Isolation isolation) {
    on_server([&] {
        Statement& statement = handles_->direct_statement();
        if (isolation == Isolation::serializable) {
            // For the next transaction only: the connection goes back to the pool with the
            // session's own level.
            level_pending_ = true;
            statement.exec("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
        }
        statement.exec("START TRANSACTION");
        level_pending_ = false;
    });
    in_transaction_ = true;
}

void Connection::commit() {
    in_transaction_ = false;
    on_server([&] { handles_->direct_statement().exec("COMMIT"); });
}

void Connection::rollback() {
    in_transaction_ = false;
    on_server([&] { handles_->direct_statement().exec("ROLLBACK"); });
}

std::chrono::steady_clock::duration Connection::idle_time() const {
    return std::chrono::steady_clock::now() - last_used_;
}

bool Connection::alive() const {
    if (lost_) {
        return false;
    }
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!ok(SQLGetConnectAttr(handles_->dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))) {
        return false;
    }
    return dead == SQL_CD_FALSE;
}

// The driver's own bounds on every wait: the login timeout attribute does not cover the
// handshake and nothing bounds a read, so a silent server would hang a call without end.
std::string driver_connection_string(const std::string& connection_string) {
    const auto connect = std::to_string(limits().connect.count());
    const auto answer = std::to_string(limits().answer.count());
    return connection_string + (connection_string.ends_with(';') ? "" : ";") +
           "CONN_TIMEOUT=" + connect + ";READ_TIMEOUT=" + answer + ";WRITE_TIMEOUT=" + answer;
}

void set_wait_limits(WaitLimits l) {
    limits() = l;
}

void set_statement_observer(StatementObserver o) {
    observer() = std::move(o);
}

const StatementObserver& statement_observer() {
    return observer();
}

void notify_statement(std::string_view sql) {
    if (observer()) {
        observer()(sql);
    }
}

}  // namespace lootmaker::odbc
