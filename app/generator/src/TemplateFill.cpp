// The module and project fills, in both engines, and the per-template Generate operations.
#include <array>
#include <optional>

#include "FillEngine.h"
#include "GeneratorText.h"
#include "PlaceholderValues.h"
#include "TableFragments.h"
#include "TemplateScan.h"
#include "TemplateUtils.h"
#include "WebServiceCodeGen.h"

namespace gen = quillet::generator;
using gen::ModulePlaceholder;
using gen::ProjectPlaceholder;

namespace {

// TABLE_ONLY sections are removed for views that are not alias views; KEY_ONLY sections are
// removed for tables without a usable primary key.
constexpr std::string_view kTableOnlyStart = "<TABLE_ONLY>";
constexpr std::string_view kTableOnlyEnd = "</TABLE_ONLY>";
constexpr std::string_view kKeyOnlyStart = "<KEY_ONLY>";
constexpr std::string_view kKeyOnlyEnd = "</KEY_ONLY>";

// Values of one fill, each computed when first asked for.
class LazyValues {
public:
    // m_known records which ids were computed, so an empty result is not computed again; id must
    // be below count.
    explicit LazyValues(size_t count) : m_values(count), m_known(count, false) {}

    template <typename Compute>
    const std::string& get(size_t id, Compute&& compute) {
        if (!m_known[id]) {
            m_values[id] = compute();
            m_known[id] = true;
        }
        return m_values[id];
    }
    // Exposes entries that were never asked for too; they stay empty strings, and callers move the
    // vector out when done.
    std::vector<std::string>& values() { return m_values; }

private:
    std::vector<std::string> m_values;
    std::vector<bool> m_known;
};

}  // namespace

void TWebServiceCodeGen::processMessages() const {
    // The callback is optional; with none set, pumping messages does nothing.
    if (ProcessMessages)
        ProcessMessages();
}

void TWebServiceCodeGen::CaptureFragmentPrefixes(const std::vector<std::string>& lines) {
    // For each fragment name, the last template line that contains it sets the prefix to the text
    // before the name's first occurrence on that line; a name found on no line keeps its earlier
    // prefix.
    for (size_t f = 0; f < FragmentPrefixes.names.size(); ++f) {
        const std::string& name = FragmentPrefixes.names[f];
        for (const std::string& line : lines) {
            size_t position = line.find(name);
            if (position != std::string::npos)
                FragmentPrefixes.values[f] = line.substr(0, position);
        }
    }
}

void TWebServiceCodeGen::FillModuleValues(int index) {
    const TableView_record& entry = entryAt(index);
    // One ColumnCodes for the entry serves every placeholder's computation.
    gen::ColumnCodes codes(TypeMap, entry, typeLookup());
    // Computes every module placeholder, used or not, without the Delphi constants.
    for (size_t id = 0; id < gen::kModulePlaceholderCount; ++id)
        ModulePlaceholders.values[id] =
            gen::moduleValue(*this, index, static_cast<ModulePlaceholder>(id), codes, false);
}

void TWebServiceCodeGen::FillProjectValues() {
    for (size_t id = 0; id < gen::kProjectPlaceholderCount; ++id)
        ProjectPlaceholders.values[id] =
            gen::projectValue(*this, static_cast<ProjectPlaceholder>(id));
}

std::string TWebServiceCodeGen::FillModuleTemplate(int index, const std::string& templatePath,
                                                   bool delphiConstants) {
    // entryAt(index) is evaluated before either engine runs; the engines then index Modules
    // directly.
    entryAt(index);
    return Engine == FillEngineKind::ListOrder
               ? fillModuleInListOrder(index, templatePath, delphiConstants)
               : fillModuleInOneScan(index, templatePath, delphiConstants);
}

std::string TWebServiceCodeGen::fillModuleInListOrder(int index, const std::string& templatePath,
                                                      bool delphiConstants) {
    // Order matters: prefixes are captured before values are computed, and DefineFields is
    // replaced only after FillModuleValues, which would otherwise overwrite the Delphi constants.
    std::vector<std::string> lines = gen::readTemplateLines(templatePath);
    CaptureFragmentPrefixes(lines);
    FillModuleValues(index);
    if (delphiConstants)
        ModulePlaceholders.values[static_cast<size_t>(ModulePlaceholder::DefineFields)] =
            BuildDelphiFieldConstants(index);
    const TableView_record& entry = Modules[static_cast<size_t>(index)];
    // Views that are not alias views lose their TABLE_ONLY sections; tables and alias views keep
    // the lines whole.
    std::string text = entry.Kind == 'V' && !IsAliasView(entry.Name)
                           ? TStringRemoval(lines, kTableOnlyStart, kTableOnlyEnd, true).GetResult()
                           : gen::joinLines(lines);
    // The type codes are derived again here to decide whether KEY_ONLY sections stay.
    if (gen::primaryKeyColumns(entry, gen::columnTypeCodes(TypeMap, entry, typeLookup())).empty())
        text = gen::removeBlocks(text, kKeyOnlyStart, kKeyOnlyEnd, true);
    std::vector<std::string>& values = ModulePlaceholders.values;
    // The callback gets each placeholder id, pumps messages and indents a fragment's value with
    // its captured prefix.
    text = gen::substituteInListOrder(
        std::move(text), gen::modulePlaceholderSet(), values, [&](size_t id) {
            processMessages();
            auto placeholder = static_cast<ModulePlaceholder>(id);
            if (gen::fragmentIndex(placeholder) >= 0)
                values[id] = gen::IndentContinuationLines(values[id], fragmentPrefix(placeholder));
        });
    return gen::stripTableOnlyMarkers(text);
}

std::string TWebServiceCodeGen::fillModuleInOneScan(int index, const std::string& templatePath,
                                                    bool delphiConstants) {
    const gen::PlaceholderSet& set = gen::modulePlaceholderSet();
    // The scan supplies the template text, the placeholder occurrences, the fragment prefixes and
    // whether the block start markers appear.
    std::shared_ptr<const gen::ScannedTemplate> scanned = m_moduleTemplates->scan(templatePath);
    // Only prefixes the scan found overwrite FragmentPrefixes; the others keep their earlier
    // values.
    for (size_t f = 0; f < gen::kFragmentPlaceholderCount; ++f)
        if (scanned->prefixes[f])
            FragmentPrefixes.values[f] = *scanned->prefixes[f];

    const TableView_record& entry = Modules[static_cast<size_t>(index)];
    // checks every column's type, as computing all values would
    gen::ColumnCodes codes(knownCodes(index));
    const std::string* text = &scanned->text;
    const std::vector<gen::Occurrence>* occurrences = &scanned->occurrences;
    std::string reduced;
    std::vector<gen::Occurrence> reducedOccurrences;
    const bool withoutTableBlocks =
        entry.Kind == 'V' && scanned->holdsTableOnlyStart && !IsAliasView(entry.Name);
    const bool withoutKeyBlocks =
        scanned->holdsKeyOnlyStart && gen::primaryKeyColumns(entry, codes.get()).empty();
    // Removing blocks shifts offsets, so occurrences are found again in the reduced text; without
    // removal the scanned text and occurrences are used as they are.
    if (withoutTableBlocks || withoutKeyBlocks) {
        reduced = *text;
        if (withoutTableBlocks)
            reduced = gen::removeBlocks(std::move(reduced), kTableOnlyStart, kTableOnlyEnd, true);
        if (withoutKeyBlocks)
            reduced = gen::removeBlocks(std::move(reduced), kKeyOnlyStart, kKeyOnlyEnd, true);
        reducedOccurrences = gen::findOccurrences(reduced, set);
        text = &reduced;
        occurrences = &reducedOccurrences;
    }
    processMessages();

    // Values are computed only for the placeholders the substitution asks for, each once;
    // delphiConstants goes into moduleValue directly instead of replacing DefineFields afterward.
    LazyValues values(gen::kModulePlaceholderCount);
    auto valueOf = [&](int id) -> const std::string& {
        return values.get(static_cast<size_t>(id), [&] {
            auto placeholder = static_cast<ModulePlaceholder>(id);
            std::string value = gen::moduleValue(*this, index, placeholder, codes, delphiConstants);
            if (gen::fragmentIndex(placeholder) >= 0)
                value = gen::IndentContinuationLines(value, fragmentPrefix(placeholder));
            return value;
        });
    };
    std::string filled;
    filled.reserve(text->size() * 2);
    // If the one-scan substitution fails, every value is computed and the list-order substitution
    // is applied to the same text.
    if (!gen::substituteInOneScan(*text, *occurrences, set, valueOf, filled)) {
        for (size_t id = 0; id < set.size(); ++id)
            valueOf(static_cast<int>(id));
        filled = gen::substituteInListOrder(*text, set, values.values(), nullptr);
    }
    // After a successful scan, placeholders the template never used stay empty in
    // ModulePlaceholders.
    ModulePlaceholders.values = std::move(values.values());
    return gen::stripTableOnlyMarkers(filled);
}

std::string TWebServiceCodeGen::FillProjectTemplate(const std::string& templatePath) {
    return Engine == FillEngineKind::ListOrder ? fillProjectInListOrder(templatePath)
                                               : fillProjectInOneScan(templatePath);
}

std::string TWebServiceCodeGen::fillProjectInListOrder(const std::string& templatePath) {
    std::vector<std::string> lines = gen::readTemplateLines(templatePath);
    FillProjectValues();
    std::string text =
        gen::substituteInListOrder(gen::joinLines(lines), gen::projectPlaceholderSet(),
                                   ProjectPlaceholders.values, [&](size_t) { processMessages(); });
    return gen::stripTableOnlyMarkers(text);
}

std::string TWebServiceCodeGen::fillProjectInOneScan(const std::string& templatePath) {
    const gen::PlaceholderSet& set = gen::projectPlaceholderSet();
    std::shared_ptr<const gen::ScannedTemplate> scanned = m_projectTemplates->scan(templatePath);
    processMessages();
    // Uses the same lazy scheme as the module fill, without fragment prefixes or block removal.
    LazyValues values(gen::kProjectPlaceholderCount);
    auto valueOf = [&](int id) -> const std::string& {
        return values.get(static_cast<size_t>(id), [&] {
            return gen::projectValue(*this, static_cast<ProjectPlaceholder>(id));
        });
    };
    std::string filled;
    // Reserves one and a half times the template size, where a module fill reserves twice.
    filled.reserve(scanned->text.size() + scanned->text.size() / 2);
    if (!gen::substituteInOneScan(scanned->text, scanned->occurrences, set, valueOf, filled)) {
        for (size_t id = 0; id < set.size(); ++id)
            valueOf(static_cast<int>(id));
        filled = gen::substituteInListOrder(scanned->text, set, values.values(), nullptr);
    }
    ProjectPlaceholders.values = std::move(values.values());
    return gen::stripTableOnlyMarkers(filled);
}

std::string TWebServiceCodeGen::FillProjectFile(const std::string& path) {
    // The file gets normalized line breaks, while the caller receives the text as filled.
    std::string text = FillProjectTemplate(path);
    gen::writeTextFile(path, gen::normalizeLineBreaks(text));
    return text;
}

std::string TWebServiceCodeGen::GenerateModuleSource(int index) {
    // The Generate methods differ only in the template taken from dataFile and in the Delphi
    // constants flag, which the Delphi templates set.
    return FillModuleTemplate(index, dataFile("GNPK_Template.CPP"), false);
}

std::string TWebServiceCodeGen::GenerateModuleHeader(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_Template.H"), false);
}

std::string TWebServiceCodeGen::GenerateClassOnlyHeader(int index) {
    std::string text = FillModuleTemplate(index, dataFile("GNPK_Template.H"), false);
    // the removal works on the text's lines, each ended by CR LF
    text = gen::removeBlocks(gen::normalizeLineBreaks(text), "<STRIP_ARCHITECTURE_CLASS>",
                             "</STRIP_ARCHITECTURE_CLASS>", true);
    // Removes the export macro, for example SHOP_DLLAPI when ProjectName is shop.
    return gen::replaceAll(text, gen::upperAscii(ProjectName) + "_DLLAPI", "");
}

std::string TWebServiceCodeGen::GenerateExampleSource(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateExample.CPP"), false);
}

std::string TWebServiceCodeGen::GenerateExampleProject(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateExample.DSP"), false);
}

std::string TWebServiceCodeGen::GenerateExampleWorkspace(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateExample.DSW"), false);
}

std::string TWebServiceCodeGen::GenerateExportsEntry(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_Template.DEF"), false);
}

std::string TWebServiceCodeGen::GenerateDelphiUnit(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_Template.PAS"), true);
}

std::string TWebServiceCodeGen::GenerateDelphiMainUnit(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateMain.PAS"), true);
}

std::string TWebServiceCodeGen::GenerateDelphiMainForm(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateMain.DFM"), true);
}

std::string TWebServiceCodeGen::GenerateDelphiExampleProject(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_TemplateExample.DPR"), true);
}

std::string TWebServiceCodeGen::GenerateServiceMainHeader(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_gSoapMain.h"), false);
}

std::string TWebServiceCodeGen::GenerateServiceModuleHeader(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_gSoapModule.h"), false);
}

std::string TWebServiceCodeGen::GenerateServiceConsoleSource(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_WebServiceConsoleTemplate.CPP"), false);
}

std::string TWebServiceCodeGen::GenerateServiceCGISource(int index) {
    return FillModuleTemplate(index, dataFile("GNPK_WebServiceCGITemplate.CPP"), false);
}

std::string TWebServiceCodeGen::GenerateServiceModuleSource(int index) {
    // Both halves are filled for the same module; each fill overwrites ModulePlaceholders.values,
    // so afterward it holds the second template's values.
    std::string text = FillModuleTemplate(index, dataFile("GNPK_gSoapImplMain.CPP"), false);
    text += gen::CRLF;
    text += FillModuleTemplate(index, dataFile("GNPK_gSoapImplModule.CPP"), false);
    return text;
}
