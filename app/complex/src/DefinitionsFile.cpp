/*
 * Turns a ComplexTypeModel into a little-endian binary node stream and back, and wraps that stream
 * as brace-enclosed hexadecimal text for the definitions file. Writing builds each object's
 * content in its own string and then puts the content's 4-byte size in front of it. The top object
 * holds only a count of type nodes, and each type node holds its properties followed by its member
 * nodes. Reading walks the same nesting with a StreamReader that checks every read against the end
 * of the enclosing object, and it throws EDefinitionsError with the byte position on any mismatch.
 * The public functions chain these steps: model to stream to hex text to file, and back.
 */
#include "DefinitionsFile.h"

#include <cstdint>

#include "TextFiles.h"
#include "TextLines.h"

namespace quillet::complex {

namespace {

// Class name written before every child object; reading refuses a child with any other name.
constexpr const char* kNodeClass = "TFlyNode";
// the smallest child: its class name as a short string and an empty object
constexpr size_t kSmallestChild = 2 + 8 + 4;
constexpr int kMaxDepth = 2;  // types, then their members

// ---- writing ---------------------------------------------------------------------------------

void putU32(std::string& out, uint32_t value) {
    // Least significant byte first: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A kind byte comes first: 0x00 alone for an empty text, 0x06 with a one-byte length up to 255,
// and 0x0C with a 4-byte length beyond that. So "abc" becomes 06 03 followed by the three
// characters, and a 300-byte text becomes 0C 2C 01 00 00 followed by the text.
void putString(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += '\x00';
    } else if (text.size() <= 255) {
        out += '\x06';
        out += static_cast<char>(text.size());
        out += text;
    } else {
        out += '\x0C';
        putU32(out, static_cast<uint32_t>(text.size()));
        out += text;
    }
}

// One property: name, end offset from the content's start, value.
template <class Value>
void putProperty(std::string& content, std::string_view name, Value&& putValue) {
    putString(content, name);
    // The end offset is unknown until the value has been written, so four zero bytes hold its
    // place and are overwritten below.
    const size_t offsetAt = content.size();
    putU32(content, 0);
    putValue(content);
    // Offsets count from the start of content, the object's own string, so they stay valid
    // wherever putObject later places it. For the first property, CellsText, the name takes 11
    // bytes, the offset 4 more, and the value begins at offset 15.
    const auto end = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i)
        content[offsetAt + static_cast<size_t>(i)] = static_cast<char>((end >> (8 * i)) & 0xFF);
}

// The size counts only the content, not the 4 size bytes themselves.
void putObject(std::string& out, const std::string& content) {
    putU32(out, static_cast<uint32_t>(content.size()));
    out += content;
}

// Writes seven properties in a fixed order, then the child count, then each child as a class name
// plus an object. Members are written with children null, so they carry a count of 0 and the
// nesting stops at two levels, as kMaxDepth requires on reading.
std::string nodeContent(const ComplexNode& node, const std::vector<ComplexNode>* children) {
    std::string content;
    std::string cells;
    // At least kCellCount rows are written, each ended by CRLF, which setCellsFromText splits on.
    for (size_t i = 0; i < std::max(node.Cells.size(), kCellCount); ++i)
        cells += node.cell(i) + "\r\n";
    putProperty(content, "CellsText", [&](std::string& out) { putString(out, cells); });
    putProperty(content, "Hidden", [](std::string& out) { out += '\x00'; });
    putProperty(content, "ImageIndex", [](std::string& out) { putU32(out, 0); });
    putProperty(content, "SelectedIndex", [](std::string& out) { putU32(out, 0); });
    putProperty(content, "StateIndex", [](std::string& out) { putU32(out, 0); });
    putProperty(content, "Text", [&](std::string& out) { putString(out, node.Text); });
    putProperty(content, "UniqueTag", [](std::string& out) { putU32(out, 0xFFFFFFFFu); });
    putU32(content, children ? static_cast<uint32_t>(children->size()) : 0);
    if (children)
        for (const ComplexNode& child : *children) {
            putString(content, kNodeClass);
            putObject(content, nodeContent(child, nullptr));
        }
    return content;
}

// ---- reading ---------------------------------------------------------------------------------

class StreamReader {
public:
    explicit StreamReader(std::string_view bytes) : m_bytes(bytes) {}

    size_t position() const { return m_position; }
    // Returns 0 rather than wrapping around when the position already lies past end.
    size_t left(size_t end) const { return end > m_position ? end - m_position : 0; }

    [[noreturn]] void fail(const std::string& what) const {
        throw EDefinitionsError("The complex type definitions are damaged: " + what + " (at byte " +
                                std::to_string(m_position) + ").");
    }
    // Every read is given the end of its enclosing object, so a damaged size cannot pull bytes
    // from a neighbouring object or from past the stream.
    void need(size_t count, size_t end, const char* what) const {
        if (count > left(end))
            fail(std::string(what) + " reaches past the end of its object");
    }
    uint8_t byte(size_t end, const char* what) {
        need(1, end, what);
        return static_cast<uint8_t>(m_bytes[m_position++]);
    }
    uint32_t u32(size_t end, const char* what) {
        need(4, end, what);
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_position++])) << (8 * i);
        return value;
    }
    std::string text(size_t end, const char* what) {
        const uint8_t kind = byte(end, what);
        size_t length = 0;
        if (kind == 0x00)
            return "";
        if (kind == 0x06)
            length = byte(end, what);
        else if (kind == 0x0C)
            length = u32(end, what);
        else
            fail(std::string(what) + " is not a string");
        need(length, end, what);
        std::string value(m_bytes.substr(m_position, length));
        m_position += length;
        return value;
    }
    // Whether a property starts here: a short string holding a name, then an end offset that
    // lies inside the content past the name. Anything else is the child count.
    bool propertyAhead(size_t contentStart, size_t end) const {
        if (left(end) < 2 || m_bytes[m_position] != '\x06')
            return false;
        const size_t length = static_cast<uint8_t>(m_bytes[m_position + 1]);
        // A child count can start like a short string: a count of 6 is 06 00 00 00. Its second
        // byte then gives length 0, so it is not taken for a property.
        if (length == 0 || left(end) < 2 + length + 4)
            return false;
        for (size_t i = 0; i < length; ++i) {
            const char c = m_bytes[m_position + 2 + i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_'))
                return false;
        }
        uint32_t offset = 0;
        for (size_t i = 0; i < 4; ++i)
            offset |=
                static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_position + 2 + length + i]))
                << (8 * i);
        const size_t valueStart = m_position + 2 + length + 4;
        // The end offset must not fall before the value starts or past end; otherwise these bytes
        // are read as the child count.
        return offset >= valueStart - contentStart && contentStart + offset <= end;
    }
    void skipTo(size_t position) { m_position = position; }

private:
    std::string_view m_bytes;
    size_t m_position = 0;
};

// Splits on CRLF. A trailing CRLF adds no empty cell because the loop stops at the text's end, so
// "a\r\nb\r\n" gives two cells. Shorter lists, including one from empty text, are padded with
// empty cells to kCellCount; longer lists keep all their cells.
void setCellsFromText(ComplexNode& node, const std::string& cellsText) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (start < cellsText.size()) {
        size_t end = cellsText.find("\r\n", start);
        if (end == std::string::npos)
            end = cellsText.size();
        cells.push_back(cellsText.substr(start, end - start));
        start = end + 2;
    }
    if (cells.size() < kCellCount)
        cells.resize(kCellCount);
    node.Cells = std::move(cells);
}

// Reads one object's content: the properties into node (when there is one), then the children.
void readContent(StreamReader& in, size_t end, int depth, ComplexNode* node,
                 std::vector<ComplexNode>* members, ComplexTypeModel* model);

void readObject(StreamReader& in, size_t end, int depth, ComplexNode* node,
                std::vector<ComplexNode>* members, ComplexTypeModel* model) {
    const uint32_t size = in.u32(end, "an object's size");
    // The size is checked against the enclosing end before objectEnd is computed, so objectEnd
    // never lies past end. The content must then use exactly the bytes up to objectEnd.
    in.need(size, end, "an object");
    const size_t objectEnd = in.position() + size;
    readContent(in, objectEnd, depth, node, members, model);
    if (in.position() != objectEnd)
        in.fail("an object holds more than its properties and children");
}

void readContent(StreamReader& in, size_t end, int depth, ComplexNode* node,
                 std::vector<ComplexNode>* members, ComplexTypeModel* model) {
    // Property end offsets are relative to this position, as putProperty wrote them.
    const size_t contentStart = in.position();
    std::string cellsText;
    bool haveCells = false;
    while (in.propertyAhead(contentStart, end)) {
        const std::string name = in.text(end, "a property name");
        const size_t valueEnd = contentStart + in.u32(end, "a property's end offset");
        if (node && name == "CellsText") {
            // Values are read with valueEnd as their limit, so a string cannot run into the next
            // property.
            cellsText = in.text(valueEnd, "the cells text");
            haveCells = true;
        } else if (node && name == "Text") {
            node->Text = in.text(valueEnd, "the node text");
        } else {
            // Hidden, the image indexes, UniqueTag and anything unknown keep their defaults
            in.skipTo(valueEnd);
        }
        if (in.position() != valueEnd)
            in.fail("the value of property " + name + " does not end at its end offset");
    }
    if (node) {
        if (haveCells)
            setCellsFromText(*node, cellsText);
        // Text overrides the name cell that came from CellsText, whatever order the two properties
        // arrived in.
        node->Cells[CellName] = node->Text;
    }
    const uint32_t count = in.u32(end, "a child count");
    // Each child needs at least kSmallestChild bytes, so a count that cannot fit is refused before
    // the loop. With 100 bytes left, at most 7 children pass.
    if (count > in.left(end) / kSmallestChild)
        in.fail("a child count of " + std::to_string(count) + " is more than the bytes left hold");
    // Depth 0 is the top list, depth 1 a type and depth 2 a member; only members may not hold
    // children.
    if (count > 0 && depth >= kMaxDepth)
        in.fail("a member holds nodes of its own");
    for (uint32_t i = 0; i < count; ++i) {
        if (in.text(end, "a child's class name") != kNodeClass)
            in.fail("a child is not a node");
        // The top list has no node of its own (node is null) and turns its children into types; a
        // type's children become its members.
        if (depth == 0) {
            ComplexType type;
            readObject(in, end, depth + 1, &type, &type.Members, nullptr);
            model->Types.push_back(std::move(type));
        } else {
            ComplexNode member;
            readObject(in, end, depth + 1, &member, nullptr, nullptr);
            members->push_back(std::move(member));
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any character that is not a hexadecimal digit, in either case, gives -1.
    return -1;
}

}  // namespace

std::string WriteNodeStream(const ComplexTypeModel& model) {
    std::string content;
    // The top object has no properties; its content is just the type count followed by the type
    // nodes.
    putU32(content, static_cast<uint32_t>(model.Types.size()));
    for (const ComplexType& type : model.Types) {
        putString(content, kNodeClass);
        putObject(content, nodeContent(type, &type.Members));
    }
    std::string stream;
    putObject(stream, content);
    return stream;
}

ComplexTypeModel ReadNodeStream(std::string_view stream) {
    ComplexTypeModel model;
    StreamReader in(stream);
    readObject(in, stream.size(), 0, nullptr, nullptr, &model);
    // The single top object must fill the whole stream.
    if (in.position() != stream.size())
        in.fail("bytes follow the node list");
    return model;
}

// Writes two uppercase digits per byte. A stream under 32 bytes fits on one line as {digits}. A
// longer one opens with a line holding only the brace, then puts 64 digits (32 bytes) on each
// line, with the closing brace ending the last line. For example, 40 bytes give the brace line, a
// line of 64 digits, then 16 digits followed by the brace.
std::string EncodeHexText(std::string_view stream) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : stream) {
        hex += digits[(static_cast<uint8_t>(c) >> 4) & 0x0F];
        hex += digits[static_cast<uint8_t>(c) & 0x0F];
    }
    if (stream.size() < 32)
        return "{" + hex + "}\r\n";
    std::string text = "{\r\n";
    for (size_t start = 0; start < hex.size(); start += 64) {
        text += hex.substr(start, 64);
        if (start + 64 >= hex.size())
            text += "}";
        text += "\r\n";
    }
    return text;
}

// Joins the lines as forEachLine yields them, skips a leading brace if there is one, and decodes
// up to the first closing brace; anything after that brace is ignored. The reported position
// counts from 1 in the joined text, brace included.
std::string DecodeHexText(std::string_view text) {
    std::string joined;
    forEachLine(text, [&](std::string_view line) { joined += line; });
    size_t position = !joined.empty() && joined[0] == '{' ? 1 : 0;
    const size_t close = joined.find('}', position);
    if (close == std::string::npos)
        throw EDefinitionsError(
            "The complex type definitions are damaged: the closing brace is missing.");
    if ((close - position) % 2 != 0)
        throw EDefinitionsError(
            "The complex type definitions are damaged: an odd number of hexadecimal digits.");
    std::string bytes;
    bytes.reserve((close - position) / 2);
    for (; position < close; position += 2) {
        const int high = hexValue(joined[position]);
        const int low = hexValue(joined[position + 1]);
        if (high < 0 || low < 0)
            throw EDefinitionsError(
                "The complex type definitions are damaged: a character that is not a "
                "hexadecimal digit stands at position " +
                std::to_string(position + 1) + ".");
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string WriteDefinitionsText(const ComplexTypeModel& model) {
    return EncodeHexText(WriteNodeStream(model));
}

ComplexTypeModel ReadDefinitionsText(std::string_view text) {
    return ReadNodeStream(DecodeHexText(text));
}

ComplexTypeModel ReadDefinitionsFile(const std::string& path) {
    // Only EDefinitionsError gains the path as a prefix; other exception types pass through
    // unchanged.
    try {
        return ReadDefinitionsText(readFileBytes(path));
    } catch (const EDefinitionsError& error) {
        throw EDefinitionsError(path + ": " + error.what());
    }
}

void WriteDefinitionsFile(const std::string& path, const ComplexTypeModel& model) {
    writeTextFile(path, WriteDefinitionsText(model));
}

}  // namespace quillet::complex
