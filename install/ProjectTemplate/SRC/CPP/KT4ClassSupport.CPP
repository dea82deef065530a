/*
 * KT4ClassSupport.CPP: what every generated data-access class shares (KT4ClassSupport.H).
 */
#include "KT4ClassSupport.H"

#include <vector>

namespace kt4gen {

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
    return std::string(1, quote) + name + quote;
}

std::string IdentityColumn(const std::string& insert_statement, const kt4_column_t* columns) {
    /* insert into "T" (a, b, c) values(:1, :2, :3) */
    std::vector<std::string> listed;
    const size_t open = insert_statement.find(" (");
    const size_t close = insert_statement.find(") values(");
    if (open != std::string::npos && close != std::string::npos && close > open) {
        const std::string list = insert_statement.substr(open + 2, close - open - 2);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(", ", start);
            if (end == std::string::npos)
                end = list.size();
            listed.push_back(list.substr(start, end - start));
            start = end + 2;
        }
    }
    for (; columns && columns->name; ++columns) {
        bool found = false;
        for (const std::string& name : listed)
            found = found || name == columns->name;
        if (!found)
            return columns->name;
    }
    return "";
}

std::string KeepUnboundColumns(const std::string& update_statement, const kt4_column_t* columns,
                               const std::string& identity_column) {
    std::string text = update_statement;
    int number = 0;
    for (; columns && columns->name; ++columns) {
        if (identity_column == columns->name)
            continue;
        ++number;
        if (IsReadableType(columns->type_code))
            continue;
        /* " name=:n, " or " name=:n " as the generator writes it */
        const std::string assigned = std::string(columns->name) + "=:" + std::to_string(number);
        for (const char* end : {", ", " "}) {
            const size_t at = text.find(" " + assigned + end);
            if (at != std::string::npos) {
                text.replace(at + 1, assigned.size(),
                             std::string(columns->name) + "=" + columns->name);
                break;
            }
        }
    }
    return text;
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

}  // namespace kt4gen
