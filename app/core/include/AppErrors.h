// The errors the program raises to the handler that started an operation, which shows them.
// Every one is an EQuilletError: a code that says what failed and a text for the error box
// (what()). Mistakes of a caller rather than failures of the run (a name that cannot be stored,
// an entry position that does not exist, a wrong command-line option) stay std::logic_error
// exceptions such as std::invalid_argument and std::out_of_range.
#pragma once

#include <stdexcept>
#include <string>

enum class ErrorCode {
    FileOpen = 1,            // a data file cannot be opened or read
    Convert = 2,             // a text is not the whole number it should be
    ConnectionSettings = 3,  // login values that do not fit the library's connection record
    Write = 4,               // a file cannot be written
    Listing = 5,             // the server failed a listing of databases, tables, views or columns
};

class EQuilletError : public std::runtime_error {
public:
    EQuilletError(ErrorCode code, const std::string& text)
        : std::runtime_error(text), m_code(code) {}
    ErrorCode code() const { return m_code; }

private:
    ErrorCode m_code;
};

// A data file (script, template, type list) that cannot be opened or read.
class EFOpenError : public EQuilletError {
public:
    explicit EFOpenError(const std::string& path, const std::string& reason = "")
        : EQuilletError(ErrorCode::FileOpen,
                        "Cannot open file \"" + path + "\"" +
                            (reason.empty() ? std::string(".") : ". " + reason)),
          m_path(path) {}
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A text that should be a whole number and is not.
class EConvertError : public EQuilletError {
public:
    explicit EConvertError(const std::string& text) : EQuilletError(ErrorCode::Convert, text) {}
};

// Login values that do not fit the library's connection record.
class EConnectionSettingsError : public EQuilletError {
public:
    explicit EConnectionSettingsError(const std::string& text)
        : EQuilletError(ErrorCode::ConnectionSettings, text) {}
};

// A file that cannot be written.
class EWriteError : public EQuilletError {
public:
    explicit EWriteError(const std::string& text) : EQuilletError(ErrorCode::Write, text) {}
};

// A listing the server failed while its caller asked for strict listings (see MetadataSource);
// the text is the metadata library's.
class EListingError : public EQuilletError {
public:
    explicit EListingError(const std::string& text) : EQuilletError(ErrorCode::Listing, text) {}
};
