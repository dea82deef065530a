// ODBC driver (unixODBC): any data source, and Oracle, SQL Server, DB2 and Sybase through it.
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "ODBCConnectText.h"
#include "ODBCStatement.h"
#include "ODBCSupport.h"

namespace kt4client {
namespace {

using odbc::check;
using odbc::Session;

constexpr int kLoginTimeoutSeconds = 10;
// Requests other than queries (catalogue calls, transaction ends) on drivers that honour it.
constexpr SQLUINTEGER kConnectionTimeoutSeconds = 30;

void setConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLUINTEGER value) {
    // drivers that do not know an attribute refuse it; the default then stands
    SQLSetConnectAttr(dbc, attribute, reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value)),
                      SQL_IS_UINTEGER);
}

// A statement that every server of the DBMS accepts and answers with one row.
std::string probeStatement(SQLHDBC dbc, SAClient_t client) {
    char name[256] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length))) {
        if (strcasestr(name, "Oracle"))
            return "SELECT 1 FROM DUAL";
        if (strcasestr(name, "DB2"))
            return "SELECT 1 FROM SYSIBM.SYSDUMMY1";
        if (strcasestr(name, "Informix"))
            return "SELECT 1 FROM systables WHERE tabid = 1";
        return "SELECT 1";
    }
    if (client == SA_Oracle_Client)
        return "SELECT 1 FROM DUAL";
    if (client == SA_DB2_Client)
        return "SELECT 1 FROM SYSIBM.SYSDUMMY1";
    return "SELECT 1";
}

// Overwrites a text that held a password before its memory goes back to the heap.
void wipe(std::string& text) {
    explicit_bzero(text.data(), text.size());
    text.clear();
}

class ODBCConnection : public DriverConnection {
public:
    explicit ODBCConnection(const ConnectParams& params) : m_session(std::make_shared<Session>()) {
        SQLHDBC dbc = m_session->dbc();
        setConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                       static_cast<SQLUINTEGER>(connectTimeoutSeconds(kLoginTimeoutSeconds)));
        ODBCConnectText target = odbcConnectText(params);
        SQLRETURN rc;
        // psqlODBC sets the process's locale while it connects, and setlocale is no thread's
        // alone: two connects at once on different threads read freed memory. One at a time.
        static std::mutex connecting;
        std::lock_guard<std::mutex> oneAtATime(connecting);
        if (!target.connectionString.empty()) {
            std::string& text = target.connectionString;
            if (text.size() > SHRT_MAX) {
                wipe(text);
                throw SAException(SAString("the ODBC connection string is too long"), -1);
            }
            rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT);
            wipe(text);
        } else {
            rc = SQLConnect(dbc, name(target.dataSource), SQL_NTS, name(params.user), SQL_NTS,
                            name(params.password), SQL_NTS);
        }
        check(rc, SQL_HANDLE_DBC, dbc, "connect");
        m_session->setConnected();
        setConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, kConnectionTimeoutSeconds);
        m_probe = probeStatement(dbc, params.client);
        limitStatementsOnMariaDB(dbc);
    }

    ~ODBCConnection() override {
        if (!m_autoCommit)
            SQLEndTran(SQL_HANDLE_DBC, m_session->dbc(), SQL_ROLLBACK);
    }

    PlaceholderStyle placeholderStyle() const override { return PlaceholderStyle::Question; }

    std::unique_ptr<DriverStatement> createStatement() override {
        return std::make_unique<odbc::Statement>(m_session);
    }

    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }

    void setAutoCommit(bool on) override {
        if (on == m_autoCommit)
            return;
        if (on)
            endTransaction(SQL_COMMIT);
        SQLHDBC dbc = m_session->dbc();
        SQLUINTEGER value = on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
        check(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value)),
                                SQL_IS_UINTEGER),
              SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)");
        m_autoCommit = on;
    }

    bool isAlive() override {
        if (reportedDead())
            return false;
        // Most drivers only report what their last call saw, so ask the server as well.
        SQLHDBC dbc = m_session->dbc();
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
            return false;
        SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(m_probe.data()), SQL_NTS);
        bool alive = SQL_SUCCEEDED(rc);
        if (!alive) {
            // an answer that is an error (an aborted transaction, say) still comes from a server
            std::string state = odbc::firstSqlState(SQL_HANDLE_STMT, stmt);
            alive = !state.empty() && state.compare(0, 2, "08") != 0 &&
                    state.compare(0, 3, "HYT") != 0 && !reportedDead();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return alive;
    }

private:
    // MariaDB's driver does not take a query timeout; the server stops a statement at the limit
    // itself when the session asks it to (the statements' own timeout serves the other drivers).
    static void limitStatementsOnMariaDB(SQLHDBC dbc) {
        const int limit = statementTimeoutSeconds();
        char name[256] = {};
        SQLSMALLINT length = 0;
        if (limit <= 0 ||
            !SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length)) ||
            !strcasestr(name, "MariaDB"))
            return;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
            return;
        std::string set = "SET SESSION max_statement_time = " + std::to_string(limit);
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(set.data()), SQL_NTS);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }

    static SQLCHAR* name(const std::string& text) {
        return text.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
    }

    bool reportedDead() {
        SQLUINTEGER dead = SQL_CD_FALSE;
        return SQL_SUCCEEDED(SQLGetConnectAttr(m_session->dbc(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                               SQL_IS_UINTEGER, nullptr)) &&
               dead == SQL_CD_TRUE;
    }

    void endTransaction(SQLSMALLINT completion) {
        SQLHDBC dbc = m_session->dbc();
        check(SQLEndTran(SQL_HANDLE_DBC, dbc, completion), SQL_HANDLE_DBC, dbc, "SQLEndTran");
    }

    std::shared_ptr<Session> m_session;
    std::string m_probe;
    bool m_autoCommit = true;
};

}  // namespace

std::unique_ptr<DriverConnection> connectODBC(const ConnectParams& params) {
    return std::make_unique<ODBCConnection>(params);
}

}  // namespace kt4client
