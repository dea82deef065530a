// An install folder for generation runs: small templates for every file the run and the
// generator read (each shows a few placeholders), the project template archive, and tool
// scripts. The program folder points at it while it lives.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestBackends.h"

namespace quillet::test {

struct ZipEntry {
    std::string name;  // as stored; a folder's name ends in '/'
    std::string bytes;
    unsigned mode = S_IFREG | 0644;  // stored as Unix attributes
    bool stored = false;             // kept uncompressed
};

// Writes a zip archive holding entries. Throws std::runtime_error when libzip fails.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

class RunInstallFolder {
public:
    // typeMap: the text of Data/GNPK_SQLTypes.txt; the shipped one by default.
    explicit RunInstallFolder(const std::string& typeMap = shippedTypeMap());
    ~RunInstallFolder();
    RunInstallFolder(const RunInstallFolder&) = delete;
    RunInstallFolder& operator=(const RunInstallFolder&) = delete;

    static std::string shippedTypeMap();
    // The archive's entries: the Delphi library unit, "dummy.txt" placeholders, client files,
    // a shell script with its execute bits.
    static std::vector<ZipEntry> archiveEntries();
    // Every template of the Data folder, by file name.
    static std::vector<std::pair<std::string, std::string>> templates();

    // The install folder, with its final '/'.
    std::string path() const { return m_dir.path().string() + "/"; }
    std::string dataPath(const std::string& name) const { return path() + "Data/" + name; }
    std::string toolPath(const std::string& name) const { return path() + "Tools/" + name; }
    // A scratch folder beside the install folder, for projects.
    std::string outputFolder() const { return m_dir.path().string() + "/out"; }

    void writeData(const std::string& name, const std::string& text) const;
    void writeArchive(const std::vector<ZipEntry>& entries) const;
    // An executable script in Tools.
    void writeTool(const std::string& name, const std::string& script) const;
    // A shell script for a batch template that exits with code.
    static std::string exitingBatch(int code);

private:
    TempDir m_dir;
    std::string m_savedProgramFolder;
};

}  // namespace quillet::test
