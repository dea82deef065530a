// The complex type definitions file (".XTDEF"): the tree as a node stream, written as upper-case
// hexadecimal digits between "{" and "}", 64 digits a line, CR LF line ends.
//
// The node stream (integers little-endian): an object is a 32-bit content size and that many
// bytes of content; a content is the object's properties (name as string, 32-bit end offset
// counted from the content's first byte, value), then a 32-bit child count and, for each child,
// the class name "TFlyNode" as string and the child's object. The node list has no properties;
// a node has CellsText, Hidden, ImageIndex, SelectedIndex, StateIndex, Text and UniqueTag.
// Strings: 0x00 (empty), 0x06 + length byte + characters, 0x0C + 32-bit length + characters.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ComplexTypeModel.h"

namespace quillet::complex {

// A definitions file or node stream that cannot be read; what() says why and where.
class EDefinitionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The node stream of the tree.
std::string WriteNodeStream(const ComplexTypeModel& model);
// The tree of a node stream. Every size, count and length is checked against the bytes that are
// left before anything is read or allocated; a stream that does not hold exactly one node list
// of types and their members throws EDefinitionsError.
ComplexTypeModel ReadNodeStream(std::string_view stream);

// The text of a definitions file for a stream, and back (EDefinitionsError for characters other
// than hexadecimal digits before the closing brace, an odd digit count or a missing brace).
std::string EncodeHexText(std::string_view stream);
std::string DecodeHexText(std::string_view text);

std::string WriteDefinitionsText(const ComplexTypeModel& model);
ComplexTypeModel ReadDefinitionsText(std::string_view text);

// The file: reading throws EFOpenError when it cannot be opened and EDefinitionsError when its
// content is damaged; writing goes through a temporary file renamed over the old one, so a
// failed write (EWriteError) leaves the old file as it was.
ComplexTypeModel ReadDefinitionsFile(const std::string& path);
void WriteDefinitionsFile(const std::string& path, const ComplexTypeModel& model);

// "Data/Complex.XTDEF" under the program's own files (see UserFiles.h).
inline constexpr const char* kDefinitionsFile = "Data/Complex.XTDEF";

}  // namespace quillet::complex
