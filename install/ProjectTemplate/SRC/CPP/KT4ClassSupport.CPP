/*
 * KT4ClassSupport.CPP: what every generated data-access class shares (KT4ClassSupport.H).
 */
#include "KT4ClassSupport.H"

#include <stdio.h>

#include <limits>
#include <vector>

namespace kt4gen {

namespace {

std::string ColumnOfTable(const SAField& field, const char* table) {
    return "column \"" + field.Name().str() + "\" of table \"" + std::string(table ? table : "") +
           "\"";
}

}  // namespace

const kt4_column_t* FindColumn(const kt4_column_t* columns, const char* name) {
    if (!name)
        return NULL;
    for (; columns && columns->name; ++columns)
        if (strcmp(columns->name, name) == 0)
            return columns;
    return NULL;
}

std::string QuoteIdentifier(SAClient_t client, const char* name) {
    const char quote = client == SA_MySQL_Client ? '`' : '"';
    std::string quoted(1, quote);
    for (const char* c = name ? name : ""; *c; ++c) {
        if (*c == quote)
            quoted += quote;
        quoted += *c;
    }
    return quoted + quote;
}

std::string IdentityColumn(const kt4_column_t* columns) {
    for (; columns && columns->name; ++columns)
        if (columns->identity)
            return columns->name;
    return "";
}

std::string PrimaryKeyCondition(SAClient_t client, const kt4_column_t* columns) {
    std::string condition;
    for (int position = 1;; ++position) {
        const kt4_column_t* column = columns;
        while (column && column->name && column->key_position != position)
            ++column;
        if (!column || !column->name)
            return condition;
        if (!condition.empty())
            condition += " and ";
        condition += QuoteIdentifier(client, column->name) + "=:key_" + std::to_string(position);
    }
}

bool LastIdentityValue(SAConnection& connection, int64_t* value) {
    const char* query = NULL;
    switch (connection.Client()) {
        case SA_Client_NotSpecified:
        case SA_SQLite_Client:
            query = "select last_insert_rowid()";
            break;
        case SA_MySQL_Client:
            query = "select last_insert_id()";
            break;
        case SA_SQLServer_Client:
        case SA_Sybase_Client:
            query = "select @@IDENTITY";
            break;
        default:
            return false;
    }
    try {
        SACommand command(&connection, query);
        command.Execute();
        if (!command.FetchNext() || command.Field(1).isNull())
            return false;
        *value = command.Field(1).asInt64();
        return true;
    } catch (SAException&) {
        return false;
    }
}

void CopyText(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0)
        return;
    size_t length = text ? strlen(text) : 0;
    if (length > size - 1)
        length = size - 1;
    if (length)
        memcpy(buffer, text, length);
    buffer[length] = '\0';
}

const char* TextStore::Keep(std::string_view text) {
    m_texts.emplace_back(text);
    return m_texts.back().c_str();
}

void TextStore::Clear() {
    m_texts.clear();
}

void TextStore::Swap(TextStore& other) {
    m_texts.swap(other.m_texts);
}

void ReadText(const SAField& field, const char* table, char* buffer, size_t size,
              unsigned char* is_null) {
    buffer[0] = '\0';
    *is_null = field.isNull() ? 1 : 0;
    if (*is_null)
        return;
    const std::string_view text = field.asStringView();
    if (text.size() >= size)
        throw SAException(SAString("The value of " + ColumnOfTable(field, table) + " is " +
                                   std::to_string(CharacterCount(text)) + " characters (" +
                                   std::to_string(text.size()) +
                                   " bytes) long; its member holds at most " +
                                   std::to_string(size - 1) + " bytes."));
    memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

const char* KeepText(const SAField& field, TextStore& store, unsigned char* is_null) {
    *is_null = field.isNull() ? 1 : 0;
    return *is_null ? NULL : store.Keep(field.asStringView());
}

int ReadInt32(const SAField& field, const char* table, unsigned char* is_null) {
    const int64_t value = ReadInt64(field, table, is_null);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw SAException(SAString("The value " + std::to_string(value) + " of " +
                                   ColumnOfTable(field, table) +
                                   " does not fit its 32-bit member."));
    return static_cast<int>(value);
}

int64_t ReadInt64(const SAField& field, const char* table, unsigned char* is_null) {
    *is_null = field.isNull() ? 1 : 0;
    if (*is_null)
        return 0;
    try {
        return field.asInt64();
    } catch (const SAException& error) {
        throw SAException(SAString("The value of " + ColumnOfTable(field, table) +
                                   " does not fit its 64-bit member: " + error.ErrText().str()));
    }
}

double ReadDouble(const SAField& field, const char* table, unsigned char* is_null) {
    *is_null = field.isNull() ? 1 : 0;
    if (*is_null)
        return 0;
    try {
        return field.asDouble();
    } catch (const SAException& error) {
        throw SAException(SAString("The value of " + ColumnOfTable(field, table) +
                                   " is no number: " + error.ErrText().str()));
    }
}

bool ReadBool(const SAField& field, const char* table, unsigned char* is_null) {
    *is_null = field.isNull() ? 1 : 0;
    if (*is_null)
        return false;
    try {
        return field.asBool();
    } catch (const SAException& error) {
        throw SAException(SAString("The value of " + ColumnOfTable(field, table) +
                                   " is no truth value: " + error.ErrText().str()));
    }
}

void ReadDate(const SAField& field, const char* table, kt4_date_t* date, int32_t* nanosecond,
              unsigned char* is_null) {
    memset(date, 0, sizeof *date);
    *nanosecond = 0;
    *is_null = field.isNull() ? 1 : 0;
    if (*is_null) {
        date->valid = -1;
        return;
    }
    SADateTime value;
    try {
        value = field.asDateTime();
    } catch (const SAException& error) {
        throw SAException(SAString("The value of " + ColumnOfTable(field, table) +
                                   " is no date: " + error.ErrText().str()));
    }
    date->date_time.tm_year = value.GetYear();
    date->date_time.tm_mon = value.GetMonth();
    date->date_time.tm_mday = value.GetDay();
    date->date_time.tm_hour = value.GetHour();
    date->date_time.tm_min = value.GetMinute();
    date->date_time.tm_sec = value.GetSecond();
    date->valid = 1;
    *nanosecond = static_cast<int32_t>(value.Fraction());
}

void BindText(SAParam& param, const char* buffer, size_t size, unsigned char is_null) {
    if (is_null)
        param.setAsNull();
    else
        param.setAsString() = SAString(buffer, strnlen(buffer, size));
}

void BindText(SAParam& param, const char* text, unsigned char is_null) {
    if (is_null || !text)
        param.setAsNull();
    else
        param.setAsString() = SAString(text);
}

void BindInteger(SAParam& param, int value, unsigned char is_null) {
    if (is_null)
        param.setAsNull();
    else
        param.setAsLong() = value;
}

void BindInteger(SAParam& param, int64_t value, unsigned char is_null) {
    if (is_null)
        param.setAsNull();
    else
        param.setAsInt64() = value;
}

void BindDouble(SAParam& param, double value, unsigned char is_null) {
    if (is_null)
        param.setAsNull();
    else
        param.setAsDouble() = value;
}

void BindBool(SAParam& param, bool value, unsigned char is_null) {
    if (is_null)
        param.setAsNull();
    else
        param.setAsBool() = value;
}

void BindDate(SAParam& param, const kt4_date_t& date, int32_t nanosecond, unsigned char is_null,
              const char* table, const char* column, bool date_only) {
    if (is_null || date.valid == -1) {
        param.setAsNull();
        return;
    }
    if (date.valid != 1)
        throw SAException(SAString("The date of column \"" + std::string(column) +
                                   "\" of table \"" + std::string(table) + "\" has valid " +
                                   std::to_string(date.valid) +
                                   ": 1 stores its value, -1 stores NULL."));
    const struct tm& t = date.date_time;
    if (date_only) {
        char text[32];
        snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year, t.tm_mon, t.tm_mday);
        param.setAsString() = SAString(text);
        return;
    }
    param.setAsDateTime() =
        SADateTime(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                   nanosecond > 0 ? static_cast<unsigned>(nanosecond) : 0u);
}

}  // namespace kt4gen
