// The Fix Database dialog without its widgets: the list of missing replacement views with their
// check boxes, the script for the clipboard, and the fix passes with their log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HandlerGuard.h"
#include "qltDatabaseFixer.h"

class DataModule;

namespace quillet::ui {

struct FixListRow {
    int entryNumber = 0;  // the fixer's entry the row stands for
    bool checked = true;
    std::string name;
    std::string type;  // "V" or "T"
    std::string comments;
};

class FixDialogHost : public ErrorReporter {
public:
    virtual void setClipboardText(const std::string& text) = 0;
    // Lines were added to the log; a dialog shows them at once.
    virtual void logChanged() = 0;
    virtual void closeDialog() = 0;
};

class FixDatabaseController {
public:
    // Scans the database. Throws EFOpenError for a missing fix script.
    FixDatabaseController(const std::string& databaseName, DataModule& dm, FixDialogHost& host);

    void FormShow();
    void FillList();
    // The scripts of all missing replacement views, each ending with a line break; also
    // written to fileName when one is given (throws EWriteError).
    std::string BuildFixScript(const std::string& fileName = "") const;
    void CopyScript1Click();
    // Runs the ticked rows' scripts in passes, each pass ending with a fresh scan, until no
    // ticked row is left or as many passes were made as rows were ticked at the start.
    void FixDatabase1Click();
    void btnCancelClick();

    const std::string& DatabaseName() const { return m_databaseName; }
    const TDatabaseFixer* Fixer() const { return m_fixer.get(); }
    const std::vector<FixListRow>& rows() const { return m_rows; }
    void setRowChecked(size_t row, bool checked);
    // The log box's lines; a line may hold line breaks (CR LF).
    const std::vector<std::string>& log() const { return m_log; }
    bool fixButtonEnabled() const { return m_fixButtonEnabled; }
    // The log file of the last pass ("" before the first).
    const std::string& passLogFile() const { return m_passLogFile; }
    // Changes whenever the rows are filled again.
    unsigned listRevision() const { return m_listRevision; }

private:
    class PassLog;
    void addLog(const std::string& text, PassLog* passLog = nullptr);
    int tickedRowCount() const;

    std::string m_databaseName;
    DataModule& m_dm;
    FixDialogHost& m_host;
    std::unique_ptr<TDatabaseFixer> m_fixer;
    std::vector<FixListRow> m_rows;
    std::vector<std::string> m_log;
    bool m_fixButtonEnabled = false;
    std::string m_passLogFile;
    unsigned m_listRevision = 0;
};

// The folder of the fix passes' log files, in the program's folder.
std::string fixLogFolder();

}  // namespace quillet::ui
