// The code generator: one database's tables and views as code module entries, the project
// settings, and the fills that turn the install folder's templates into generated text.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MetadataSource.h"
#include "Placeholders.h"
#include "SharedRecords.h"
#include "SqlTypeMap.h"

// Which substitution a fill runs: the reference (each placeholder in list order over the whole
// text) or the one-scan engine that gives the same bytes faster (docs/fill-engines.md).
enum class FillEngineKind { ListOrder, OneScan };

namespace quillet::generator {
class TemplateScanner;
}

class TWebServiceCodeGen {
public:
    // Loads the entries from source and the type map from the install folder's Data folder
    // (EFOpenError when the type map cannot be read).
    TWebServiceCodeGen(const std::string& databaseName, MetadataSource& source);

    // The fixed word that "{{__SERVER_PWD__}}" shows; never a password that was typed.
    static constexpr const char* kServerPasswordWord = "CHANGEME";

    // Settings
    std::string DatabaseName;
    std::string Author;
    std::string Version;
    std::string Copyright;
    std::string ProjectName = "WS_DLL";
    std::string OutputFolder;  // holds the project folder; default ~/WebService1
    std::string MSWSDLPath;
    std::string JavaHome;
    std::string Namespace = "ns1";
    std::string ServiceName = "WebService1";
    std::string ServiceURL = "http://localhost";
    int32_t ServicePort = 80;
    std::string ProjectGuid1, ProjectGuid2, ProjectGuid3, ProjectGuid4;
    std::string UserName;  // the login's user name, shown by "{{__SERVER_UID__}}"

    // Working state
    ArrayOfTablesViews Modules;
    std::string DataFolder;
    std::string TypeMapFile;
    quillet::generator::SqlTypeMap TypeMap;
    quillet::generator::NameValueList ModulePlaceholders;
    quillet::generator::NameValueList ProjectPlaceholders;
    quillet::generator::NameValueList FragmentPrefixes;

    // Lets the user interface handle its pending messages during a fill; nothing by default.
    std::function<void()> ProcessMessages;
    // The time that "{{__DATETIME__}}" shows; the current time by default.
    std::function<std::time_t()> Clock;
    FillEngineKind Engine = FillEngineKind::OneScan;

    // Entry queries
    int TableCount() const;
    int ViewCount() const;
    int ModuleCount() const;
    std::string NakedClassName(int index) const;
    static bool IsSkippedName(const std::string& name);
    // Whether a table of the loaded entries has this view as its alias view (the table's name,
    // blanks as "_", + "_alias").
    bool IsAliasView(const std::string& viewName);
    bool IsSelected(int key) const;
    void SetSelected(int key, bool value);

    // Naming operations; entries whose Name IsSkippedName are left untouched.
    void CapitalizeAllNames();
    void LowercaseAllNames();
    void CapitalizeFirstLetters();
    void CapitalizeAfterUnderscores();
    void RemoveUnderscores();
    void RemoveFromNames(const std::string& text);
    void ReplaceInNames(const std::string& findText, const std::string& replaceText);
    void ResetNames();

    // Template filling. Every fill reads its template again (EFOpenError when it cannot) and
    // throws EConvertError for a column whose data type the type map does not give a code.
    std::string FillModuleTemplate(int index, const std::string& templatePath,
                                   bool delphiConstants);
    std::string FillProjectTemplate(const std::string& templatePath);
    // FillProjectTemplate, written back over the template (EWriteError when it cannot be).
    std::string FillProjectFile(const std::string& path);
    void FillModuleValues(int index);
    void FillProjectValues();
    void CaptureFragmentPrefixes(const std::vector<std::string>& lines);
    static std::string IndentContinuationLines(const std::string& text, const std::string& prefix);

    std::string GenerateModuleSource(int index);
    std::string GenerateModuleHeader(int index);
    std::string GenerateClassOnlyHeader(int index);
    std::string GenerateExampleSource(int index);
    std::string GenerateExampleProject(int index);
    std::string GenerateExampleWorkspace(int index);
    std::string GenerateExportsEntry(int index);
    std::string GenerateDelphiUnit(int index);
    std::string GenerateDelphiMainUnit(int index);
    std::string GenerateDelphiMainForm(int index);
    std::string GenerateDelphiExampleProject(int index);
    std::string GenerateServiceMainHeader(int index);
    std::string GenerateServiceModuleHeader(int index);
    std::string GenerateServiceConsoleSource(int index);
    std::string GenerateServiceCGISource(int index);
    std::string GenerateServiceModuleSource(int index);

    // Member names and declarations
    std::string FieldVarName(const std::string& columnName, int typeCode,
                             bool omitUnsupported) const;
    std::string CFieldDeclaration(const std::string& columnName, int typeCode, bool forService,
                                  int size) const;
    std::string DelphiRecordField(const std::string& columnName, int typeCode) const;
    std::string DelphiStructureField(const std::string& columnName, int typeCode, int size) const;
    // size: the column's size (an array-held text by default)
    std::string CToDelphiAssignment(const std::string& columnName, int typeCode,
                                    int size = 1) const;
    std::string DelphiToCAssignment(const std::string& columnName, int size, int typeCode) const;

    // Fragments of one entry; each looks the column codes up in the type map.
    std::string BuildRecordStructure(int index) const;
    std::string BuildServiceStructure(int index) const;
    std::string BuildDelphiRecord(int index) const;
    std::string BuildDelphiStructure(int index) const;
    std::string BuildFieldDefines(int index) const;
    std::string BuildFillRecord(int index) const;
    std::string BuildGetColumnPositions(int index) const;
    std::string BuildFillRecordSet(int index) const;
    std::string BuildInsertStatement(int index) const;
    std::string BuildUpdateStatement(int index) const;
    std::string BuildStatementParams(int index) const;
    std::string BuildColumnNameTypeTable(int index) const;
    std::string BuildDelphiFieldConstants(int index) const;
    std::string BuildDelphiToC(int index) const;
    std::string BuildCToDelphi(int index) const;
    std::string BuildCopyToService(int index) const;
    std::string BuildCopyFromService(int index) const;

    std::string IncludeDirsVC6() const;
    std::string IncludeDirsVS2005() const;
    std::string IncludeDirsVS2005Lib() const;

    // The entry at index; std::out_of_range for a position that has none.
    const TableView_record& entryAt(int index) const;
    // The recorded prefix of a fragment placeholder ("" when none).
    const std::string& fragmentPrefix(quillet::generator::ModulePlaceholder placeholder) const;

private:
    void LoadModules();
    const TableView_record* aliasedTable(const std::string& viewName) const;
    void lendKeysToAliasViews();
    template <typename Change>
    void renameEntries(Change&& change);
    quillet::generator::TypeLookup typeLookup() const;
    std::vector<int> codesOf(int index) const;
    // The codes of an entry's columns through the hash, kept while the map and the column types
    // stay the same; throws as the lookup does.
    const std::vector<int>& knownCodes(int index) const;
    std::string fillModuleInListOrder(int index, const std::string& templatePath,
                                      bool delphiConstants);
    std::string fillModuleInOneScan(int index, const std::string& templatePath,
                                    bool delphiConstants);
    std::string fillProjectInListOrder(const std::string& templatePath);
    std::string fillProjectInOneScan(const std::string& templatePath);
    std::string dataFile(const char* name) const { return DataFolder + name; }
    void processMessages() const;

    MetadataSource& m_source;
    std::shared_ptr<quillet::generator::TemplateScanner> m_moduleTemplates;
    std::shared_ptr<quillet::generator::TemplateScanner> m_projectTemplates;
    struct EntryCodes {
        uint64_t mapSerial = 0;
        std::vector<std::string> types;
        std::vector<int> codes;
    };
    mutable std::vector<EntryCodes> m_entryCodes;
};
