// The database client layer: one C++ API over SQLite, PostgreSQL, MySQL/MariaDB and ODBC.
//
// A connection (SAConnection) is opened with a connection text, a user, a password and a
// client code; a command (SACommand) bound to it runs one statement at a time. Parameters are
// written ":1", ":2" or ":name" in the command text; the layer rewrites them into the driver's
// own placeholder syntax and binds the values as real parameters. Every failure arrives as an
// SAException carrying the driver's or the server's error text and native code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SAClientCodes.h"

#define KT4CLIENT_API __attribute__((visibility("default")))

// Data types of fields and parameters, independent of the server.
enum SADataType_t {
    SA_dtUnknown = 0,
    SA_dtBool = 1,
    SA_dtShort = 2,
    SA_dtLong = 3,  // 32-bit integer
    SA_dtInt64 = 4,
    SA_dtDouble = 5,
    SA_dtNumeric = 6,  // exact decimal
    SA_dtDateTime = 7,
    SA_dtString = 8,
    SA_dtBytes = 9,
    SA_dtLongChar = 10,
    SA_dtLongBinary = 11,
    SA_dtBLob = 12,
    SA_dtCLob = 13,
};

enum SAAutoCommit_t { SA_AutoCommitOff = 0, SA_AutoCommitOn = 1 };

enum SACommandType_t { SA_CmdUnknown = 0, SA_CmdSQLStmt = 1 };

// An 8-bit string that may hold any bytes, embedded zeros included.
class KT4CLIENT_API SAString {
public:
    SAString() = default;
    SAString(const char* text) : m_data(text ? text : "") {}
    SAString(const char* bytes, size_t length) : m_data(bytes ? bytes : "", bytes ? length : 0) {}
    SAString(const void* bytes, size_t length)
        : SAString(static_cast<const char*>(bytes), length) {}
    SAString(std::string data) : m_data(std::move(data)) {}
    SAString(std::string_view data) : m_data(data) {}

    SAString& operator=(const char* text) {
        m_data = text ? text : "";
        return *this;
    }
    SAString& operator+=(const SAString& other) {
        m_data += other.m_data;
        return *this;
    }
    SAString& operator+=(const char* text) {
        m_data += text ? text : "";
        return *this;
    }
    SAString& operator+=(char c) {
        m_data += c;
        return *this;
    }

    size_t GetLength() const { return m_data.size(); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }

    // A writable buffer of at least minLength characters (plus a terminating NUL). After
    // writing into it, ReleaseBuffer sets the length (-1: up to the first NUL).
    char* GetBuffer(size_t minLength) {
        if (m_data.size() < minLength)
            m_data.resize(minLength);
        return m_data.data();
    }
    void ReleaseBuffer(long newLength = -1) {
        m_data.resize(newLength < 0 ? std::char_traits<char>::length(m_data.c_str())
                                    : static_cast<size_t>(newLength));
    }

    // The text up to its first NUL; binary readers use data() and GetLength().
    operator const char*() const { return m_data.c_str(); }
    const char* GetMultiByteChars() const { return m_data.c_str(); }
    const char* data() const { return m_data.data(); }
    const std::string& str() const { return m_data; }
    std::string_view view() const { return m_data; }

    friend bool operator==(const SAString& a, const SAString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const SAString& a, const char* b) { return a.m_data == (b ? b : ""); }
    friend SAString operator+(const SAString& a, const SAString& b) {
        return SAString(a.m_data + b.m_data);
    }
    friend SAString operator+(const SAString& a, const char* b) {
        return SAString(a.m_data + (b ? b : ""));
    }
    friend SAString operator+(const char* a, const SAString& b) {
        return SAString((a ? a : "") + b.m_data);
    }

private:
    std::string m_data;
};

// A calendar date and time with nanoseconds. The constructor takes the full year and a month
// counted from 1; struct tm conversions follow the C library (years from 1900, months from 0).
class KT4CLIENT_API SADateTime {
public:
    SADateTime() = default;
    SADateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               unsigned nanosecond = 0);
    SADateTime(const struct tm& value);

    static SADateTime currentDateTime();
    // Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fraction]]" (a 'T' may stand for the blank;
    // a trailing zone such as "+02" or "Z" is ignored). Throws SAException on other text.
    static SADateTime fromText(std::string_view text);

    operator struct tm() const;
    // "YYYY-MM-DD HH:MM:SS", with the fraction in 3, 6 or 9 digits (the fewest that hold it).
    std::string toText() const;

    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    unsigned Fraction() const { return m_nanosecond; }

    friend bool operator==(const SADateTime&, const SADateTime&) = default;

private:
    int m_year = 1900;
    int m_month = 1;
    int m_day = 1;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    unsigned m_nanosecond = 0;
};

class KT4CLIENT_API SAException : public std::exception {
public:
    explicit SAException(SAString text, int nativeCode = 0)
        : m_text(std::move(text)), m_nativeCode(nativeCode) {}
    const SAString& ErrText() const { return m_text; }
    int ErrNativeCode() const { return m_nativeCode; }
    const char* what() const noexcept override { return m_text.data(); }

private:
    SAString m_text;
    int m_nativeCode;
};

// Read access to one value: a result field or a parameter. NULL reads as empty text, 0,
// false or the default date. A value that cannot be converted throws SAException.
class KT4CLIENT_API SAValueRead {
public:
    virtual ~SAValueRead() = default;

    virtual bool isNull() const = 0;
    virtual SADataType_t DataType() const = 0;

    SAString asString() const { return SAString(asStringView()); }
    // The text (or the raw bytes of a binary value) without a copy; valid until the next
    // fetch, execute or change of the value.
    virtual std::string_view asStringView() const = 0;
    long asLong() const { return static_cast<long>(asInt64()); }
    virtual int64_t asInt64() const = 0;
    virtual double asDouble() const = 0;
    bool asBool() const;
    virtual SADateTime asDateTime() const = 0;
    SAString asBLob() const { return asString(); }
    SAString asBytes() const { return asString(); }
    SAString asCLob() const { return asString(); }
};

// A settable value: setAsX() switches the value to that type, clears NULL and returns a
// reference to assign through, as in  cmd.Param(1).setAsLong() = 42;
class KT4CLIENT_API SAValue : public SAValueRead {
public:
    SAString& setAsString() { return setString(SA_dtString); }
    SAString& setAsBLob() { return setString(SA_dtBLob); }
    SAString& setAsBytes() { return setString(SA_dtBytes); }
    SAString& setAsCLob() { return setString(SA_dtCLob); }
    long& setAsLong();
    int64_t& setAsInt64();
    double& setAsDouble();
    bool& setAsBool();
    SADateTime& setAsDateTime();
    void setAsNull() { m_null = true; }

    bool isNull() const override { return m_null; }
    SADataType_t DataType() const override { return m_type; }
    std::string_view asStringView() const override;
    int64_t asInt64() const override;
    double asDouble() const override;
    SADateTime asDateTime() const override;

private:
    SAString& setString(SADataType_t type);

    SADataType_t m_type = SA_dtUnknown;
    bool m_null = true;
    SAString m_string;
    long m_long = 0;
    int64_t m_int64 = 0;
    double m_double = 0;
    bool m_bool = false;
    SADateTime m_dateTime;
    mutable std::string m_text;  // text form of a non-text value, made on demand
};

class KT4CLIENT_API SAParam : public SAValue {
public:
    explicit SAParam(SAString name) : m_name(std::move(name)) {}
    const SAString& Name() const { return m_name; }

private:
    SAString m_name;
};

class SACommand;
namespace kt4client {
class DriverConnection;
class DriverStatement;
struct ColumnDescription;
struct ConnectParams;
}  // namespace kt4client

class KT4CLIENT_API SAField : public SAValueRead {
public:
    int Pos() const { return m_pos; }
    const SAString& Name() const;
    SADataType_t FieldType() const;
    int FieldNativeType() const;
    long FieldSize() const;
    int FieldPrecision() const;
    int FieldScale() const;
    bool isFieldRequired() const;

    bool isNull() const override;
    SADataType_t DataType() const override { return FieldType(); }
    std::string_view asStringView() const override;
    int64_t asInt64() const override;
    double asDouble() const override;
    SADateTime asDateTime() const override;

private:
    friend class SACommand;
    SAField(SACommand* command, int pos) : m_command(command), m_pos(pos) {}
    const kt4client::ColumnDescription& description() const;
    const kt4client::DriverStatement& statement() const;

    SACommand* m_command;
    int m_pos;
};

class KT4CLIENT_API SAConnection {
public:
    SAConnection();
    ~SAConnection();
    SAConnection(const SAConnection&) = delete;
    SAConnection& operator=(const SAConnection&) = delete;

    // dbString by client: SQLite "path[@schema]"; PostgreSQL and MySQL "host[:port]@database";
    // SQL Server "host[:port]@database" or an ODBC connection string; the other ODBC clients a
    // data source name or an ODBC connection string.
    void Connect(const SAString& dbString, const SAString& userID, const SAString& password,
                 SAClient_t client = SA_Client_NotSpecified);
    // Disconnect hands a connection in its just-connected state back for the next identical
    // Connect, which checks that the server still holds it before use. Off for a fresh handshake
    // each time.
    void setReuseIdle(bool reuse);
    // Connections of one owner (a name; empty, the default, is nobody's) hand their kept sessions
    // on to each other with only what their statements changed undone, where the driver can
    // tell (PostgreSQL); a session handed to another owner is reset whole. Set before Connect.
    void setSessionOwner(std::string owner);

    // Limits for every connect and statement of this process from now on: the seconds a connect
    // may take (0: the drivers' own limit of 10 s) and the seconds a statement may run, reading
    // its rows included (0: no limit). A statement past its limit fails with an SAException; a
    // server that does not answer at all is given a few seconds more, then its connection is
    // given up and never kept for reuse.
    static void setTimeouts(int connectSeconds, int statementSeconds);
    void Disconnect();
    bool isConnected() const;
    // Asks the server whether the connection still works.
    bool isAlive() const;

    void Commit();
    void Rollback();
    void setAutoCommit(SAAutoCommit_t autoCommit);
    SAAutoCommit_t AutoCommit() const { return m_autoCommit; }
    SAClient_t Client() const { return m_client; }
    // Whether Execute reads a whole result into memory (PostgreSQL, MySQL) rather than
    // streaming it row by row (SQLite, ODBC).
    bool ResultsBuffered() const;
    // Sets column of the rows of table that where selects to the bytes read from fd, handing them
    // to the server in pieces, so that no copy of the whole value is made on this side; all rows
    // or none change. False (nothing done) where the client cannot (the names are no plain
    // identifiers, the table has no row ids, the client has no such way); throws SAException
    // when it could but the server or the file failed.
    bool WriteBlobInPieces(const SAString& table, const SAString& column, const SAString& where,
                           int fd);

private:
    friend class SACommand;
    kt4client::DriverConnection& driver() const;
    void connectDriver(const kt4client::ConnectParams& params);
    void openDriver(const kt4client::ConnectParams& params);
    void registerCommand(SACommand* command);
    void unregisterCommand(SACommand* command);

    std::unique_ptr<kt4client::DriverConnection> m_driver;
    std::unique_ptr<kt4client::ConnectParams> m_params;  // kept to hand the connection back
    bool m_reuseIdle = true;
    std::string m_sessionOwner;
    SAClient_t m_client = SA_Client_NotSpecified;
    SAAutoCommit_t m_autoCommit = SA_AutoCommitOn;
    std::vector<SACommand*> m_commands;
};

class KT4CLIENT_API SACommand {
public:
    SACommand();
    explicit SACommand(SAConnection* connection, const SAString& commandText = SAString(),
                       SACommandType_t type = SA_CmdUnknown);
    ~SACommand();
    SACommand(const SACommand&) = delete;
    SACommand& operator=(const SACommand&) = delete;

    void setConnection(SAConnection* connection);
    SAConnection* Connection() const { return m_connection; }

    // Installs the statement and creates its parameters (":1", ":name"), in order of first
    // appearance. Parameters keep no value across a change of the text.
    void setCommandText(const SAString& commandText, SACommandType_t type = SA_CmdUnknown);
    const SAString& CommandText() const { return m_text; }

    void Execute();
    bool isResultSet() const;
    // Moves to the next row of the result; false when there is none.
    bool FetchNext();
    long RowsAffected() const;
    // Rows of the current result when the connection buffers results, else -1.
    long ResultRowCount() const;
    void Close();

    long FieldCount() const;
    SAField& Field(int pos);                   // 1-based
    SAField& Field(const SAString& name);      // exact name first, then ignoring ASCII case
    SAField* FindField(const SAString& name);  // as Field(name), null when there is none

    long ParamCount() const { return static_cast<long>(m_params.size()); }
    SAParam& ParamByIndex(int index);  // 0-based, in order of first appearance
    SAParam& Param(int number);        // the parameter written ":number"
    SAParam& Param(const SAString& name);

private:
    friend class SAField;
    friend class SAConnection;
    kt4client::DriverStatement& activeStatement() const;
    void translateFor(kt4client::DriverConnection& driver);
    void detachConnection();  // the connection is going away

    SAConnection* m_connection = nullptr;
    SAString m_text;
    std::string m_driverText;  // m_text in the driver's placeholder syntax
    std::vector<std::unique_ptr<SAParam>> m_params;
    std::vector<int> m_bindOrder;  // parameter index per driver placeholder
    const kt4client::DriverConnection* m_translatedFor = nullptr;  // driver of m_driverText
    std::unique_ptr<kt4client::DriverStatement> m_statement;
    std::vector<std::unique_ptr<SAField>> m_fields;
    bool m_rowFetched = false;
};
