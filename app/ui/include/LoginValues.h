// The login dialog without its window: the edits' contents, the server types it offers, and
// the values its OK step keeps and hands to the data module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataModule;

namespace quillet::ui {

struct ServerChoice {
    const char* name;  // as the drop-down list shows it
    uint8_t code;      // the client code handed to the data module
};

// "MS SQL", "MySQL", "Oracle", then "PostgreSQL", "SQLite" (whose address is a file path) and
// "ODBC" (whose address is a data source name or a connection string).
const std::vector<ServerChoice>& loginServerChoices();

// The position in loginServerChoices of a server type, or -1.
int serverChoiceIndex(uint8_t code);

// The boxes of the login dialog that can take the focus, in the dialog's order.
enum class LoginField { Address, User, Password, OK };

class LoginValues {
public:
    // What the dialog's edits hold; they keep what was typed last between connects.
    int serverTypeIndex = 0;
    std::string oracleSID = "XE";
    std::string serverIP = "127.0.0.1";
    std::string userID;
    std::string password;

    // Kept after OK.
    uint8_t ServerTypeCode = 0;
    std::string ServerTypeName;
    std::string ServerAddress;
    std::string UserName;
    std::string Password;
    std::string OracleSID;

    // The OK step: keeps the values and logs the data module in. Throws what SetConnection
    // throws (a missing metadata script, values too long for the library).
    void btnOKClick(DataModule& dm);
    // The OK step as the dialog runs it: it closes with OK whatever happens, so an error is
    // returned as text for the error box ("" when none).
    std::string confirm(DataModule& dm);

    // The connection text of the login: the address with "@" after it, or "" without one.
    std::string connectionString() const;

    // Where the focus goes when the dialog shows: the first box still to fill (an address, then
    // a login name, then the password), OK when a SQLite file is given (it takes no login).
    LoginField firstFieldToFill() const;
};

}  // namespace quillet::ui
