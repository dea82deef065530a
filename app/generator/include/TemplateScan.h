// Templates as the one-scan engine uses them: the text with CR LF line ends, its placeholder
// occurrences and the prefixes its lines give the fragment placeholders. A template is scanned
// again only when its bytes changed, and read again unless its file provably did not change.
#pragma once

#include <sys/stat.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "FillEngine.h"
#include "Placeholders.h"

namespace quillet::generator {

struct ScannedTemplate {
    std::string text;
    std::vector<Occurrence> occurrences;
    // per fragment placeholder: the text before its exact-case name on the last line holding it
    std::array<std::optional<std::string>, kFragmentPlaceholderCount> prefixes;
    bool holdsTableOnlyStart = false;
    bool holdsKeyOnlyStart = false;
};

// The prefixes the template's lines give the fragment placeholders, found among occurrences of
// the module placeholders; per line the first exact-case occurrence counts.
std::array<std::optional<std::string>, kFragmentPlaceholderCount> capturePrefixes(
    std::string_view text, const std::vector<Occurrence>& occurrences, const PlaceholderSet& set);

// The placeholder sets of the module and the project fills.
const PlaceholderSet& modulePlaceholderSet();
const PlaceholderSet& projectPlaceholderSet();

class TemplateScanner {
public:
    // set: the module or the project placeholders; prefixes are captured for the module ones.
    TemplateScanner(const PlaceholderSet& set, bool capturesPrefixes)
        : m_set(set), m_capturesPrefixes(capturesPrefixes) {}

    // Throws EFOpenError when the template cannot be read.
    std::shared_ptr<const ScannedTemplate> scan(const std::string& path);

private:
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
    };
    struct Entry {
        std::string bytes;
        FileState file;
        // the file's change time lies well before the read: any later change shows in it
        bool settled = false;
        std::shared_ptr<const ScannedTemplate> scanned;
    };
    const PlaceholderSet& m_set;
    bool m_capturesPrefixes;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace quillet::generator
