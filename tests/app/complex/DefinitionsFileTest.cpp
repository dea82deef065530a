// The definitions file: hexadecimal framing, the node stream, damaged files.
#include <gtest/gtest.h>

#include <fstream>

#include "AppErrors.h"
#include "DefinitionsFile.h"
#include "TestBackends.h"

using namespace quillet::complex;

namespace {

// Four bytes, lowest first, so 4 gives the bytes 04 00 00 00.
std::string u32le(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A kind byte of 0x06, then a one-byte length, then the text itself.
std::string shortString(const std::string& text) {
    return std::string("\x06", 1) + static_cast<char>(text.size()) + text;
}

// One property as the stream holds it, its end offset counted from the content start `at`.
std::string property(size_t at, const std::string& name, const std::string& value) {
    // The offset points just past the value. For example, at 0 with name "Text" (a 6-byte head)
    // and a value of shortString("A") (3 bytes), the offset is 6 + 4 + 3 = 13.
    const std::string head = shortString(name);
    return head + u32le(static_cast<uint32_t>(at + head.size() + 4 + value.size())) + value;
}

// A four-byte content size followed by the content.
std::string object(const std::string& content) {
    return u32le(static_cast<uint32_t>(content.size())) + content;
}

// A node's content with the seven properties; the children follow.
std::string nodeContent(const std::string& name, const std::string& cells,
                        const std::string& children = u32le(0)) {
    // The seven properties are written in this fixed order, each with its end offset counted from
    // the start of this content. By default the node has no children and ends with a zero count.
    std::string content;
    content += property(content.size(), "CellsText", shortString(cells));
    content += property(content.size(), "Hidden", std::string(1, '\0'));
    content += property(content.size(), "ImageIndex", u32le(0));
    content += property(content.size(), "SelectedIndex", u32le(0));
    content += property(content.size(), "StateIndex", u32le(0));
    content += property(content.size(), "Text", shortString(name));
    content += property(content.size(), "UniqueTag", u32le(0xFFFFFFFF));
    return content + children;
}

// Each child is the class name TFlyNode as a short string, followed by the node's object.
std::string child(const std::string& content) {
    return shortString("TFlyNode") + object(content);
}

// Besides Address, the model has a second default-named type. The 300-character comment makes the
// cells text long enough for the long string form.
ComplexTypeModel addressModel() {
    ComplexTypeModel model;
    model.AddNewType();
    model.Types[0].setName("Address");
    model.Types[0].Members[0].setName("Street");
    model.Types[0].Members[0].setCell(CellLength, "40");
    model.AddNewMember(0);
    model.Types[0].Members[1].setCell(CellType, "*Address");
    model.Types[0].Members[1].setCell(CellComment, std::string(300, 'c'));
    model.AddNewType();
    return model;
}

}  // namespace

TEST(DefinitionsFile, NodeStreamByteForByte) {
    ComplexTypeModel model;
    model.Types.emplace_back();
    model.Types[0].setName("A");
    model.Types[0].Members.emplace_back();
    model.Types[0].Members[0].setName("b");
    model.Types[0].Members[0].setCell(CellType, "Integer");
    // The cells text is nine cells, each followed by CR LF. The member has its name, its type and
    // seven empty cells, while the type row has its name and eight empty cells.
    std::string memberCells = "b\r\nInteger\r\n";
    for (int i = 0; i < 7; ++i)
        memberCells += "\r\n";
    const std::string expected =
        object(u32le(1) + child(nodeContent("A", "A\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
                                            u32le(1) + child(nodeContent("b", memberCells)))));
    EXPECT_EQ(WriteNodeStream(model), expected);
    // An empty model is an object of size 4 that holds a zero type count. The hex text is those
    // eight bytes inside braces.
    EXPECT_EQ(WriteNodeStream(ComplexTypeModel{}), u32le(4) + u32le(0));
    EXPECT_EQ(WriteDefinitionsText(ComplexTypeModel{}), "{0400000000000000}\r\n");
}

TEST(DefinitionsFile, HexLinesHold32Bytes) {
    std::string digits31;
    for (int i = 0; i < 31; ++i)
        digits31 += "AB";
    // Up to 31 bytes stay on the brace's line. At 32 bytes or more, a line break follows "{" and a
    // new line starts after every 32 bytes, that is every 64 digits.
    EXPECT_EQ(EncodeHexText(std::string(31, '\xAB')), "{" + digits31 + "}\r\n");
    std::string digits32;
    for (int i = 0; i < 32; ++i)
        digits32 += "0F";
    EXPECT_EQ(EncodeHexText(std::string(32, '\x0f')), "{\r\n" + digits32 + "}\r\n");
    EXPECT_EQ(EncodeHexText(std::string(33, '\x0f')), "{\r\n" + digits32 + "\r\n0F}\r\n");
    EXPECT_EQ(DecodeHexText("{\r\n" + digits32 + "\r\n0f}\r\n"), std::string(33, '\x0f'));
    // Decoding accepts lower-case digits and also reads text that has no opening brace.
    EXPECT_EQ(DecodeHexText("0aFf}"), "\x0a\xff");
}

TEST(DefinitionsFile, RoundTripsWhatItWrites) {
    const ComplexTypeModel model = addressModel();
    const std::string text = WriteDefinitionsText(model);
    const ComplexTypeModel again = ReadDefinitionsText(text);
    ASSERT_EQ(again.GetTypeNames(), model.GetTypeNames());
    for (size_t t = 0; t < model.Types.size(); ++t) {
        EXPECT_EQ(again.Types[t].Cells, model.Types[t].Cells);
        ASSERT_EQ(again.Types[t].Members.size(), model.Types[t].Members.size());
        for (size_t m = 0; m < model.Types[t].Members.size(); ++m) {
            EXPECT_EQ(again.Types[t].Members[m].Text, model.Types[t].Members[m].Text);
            EXPECT_EQ(again.Types[t].Members[m].Cells, model.Types[t].Members[m].Cells);
        }
    }
    // Writing the model that was read back must give the same text byte for byte.
    EXPECT_EQ(WriteDefinitionsText(again), text);
    // a cells text of 256 bytes and more takes the long string form
    EXPECT_NE(WriteNodeStream(model).find('\x0C'), std::string::npos);
}

TEST(DefinitionsFile, ReadsWhatOtherWritersMayLeave) {
    // few cells, unknown and absent properties, lower-case digits, LF line ends
    std::string content;
    // "T\r\nignored" holds only two cells. The reader pads the rest up to kCellCount, and the
    // second cell becomes the Type.
    content += property(content.size(), "CellsText", shortString("T\r\nignored"));
    content += property(content.size(), "Colour", u32le(7));
    content += property(content.size(), "Text", shortString("T"));
    // The unknown Colour property is skipped, and the child node with empty content reads as a
    // member with an empty name.
    content += u32le(1) + child(u32le(0));
    const std::string stream = object(u32le(1) + child(content));
    std::string hex = EncodeHexText(stream);
    for (char& c : hex)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    const ComplexTypeModel model = ReadDefinitionsText(hex);
    ASSERT_EQ(model.GetTypeNames(), std::vector<std::string>{"T"});
    EXPECT_EQ(model.Types[0].Cells.size(), kCellCount);
    EXPECT_EQ(model.Types[0].cell(CellType), "ignored");
    ASSERT_EQ(model.Types[0].Members.size(), 1u);
    EXPECT_EQ(model.Types[0].Members[0].Text, "");
}

TEST(DefinitionsFile, DamagedFilesGiveAClearError) {
    const std::string good = WriteNodeStream(addressModel());
    std::string badKind = good;
    // The byte two before "TFlyNode" is that short string's kind byte, which is changed from 0x06
    // to 0x07.
    badKind[good.find("TFlyNode") - 2] = '\x07';
    // A member that has a child of its own goes deeper than the two levels the reader accepts.
    std::string deeper = object(
        u32le(1) + child(nodeContent(
                       "A", "A\r\n",
                       u32le(1) + child(nodeContent("b", "b\r\n", u32le(1) + child(u32le(0)))))));
    std::string otherClass = object(u32le(1) + shortString("TNode") + object(u32le(0)));
    std::string offsetPast =
        object(u32le(1) + child(shortString("Text") + u32le(200) + shortString("x") + u32le(0)));
    const std::pair<std::string, std::string> texts[] = {
        {"empty", ""},
        {"no closing brace", "{0400000000000000"},
        {"odd digits", "{040000000000000}"},
        {"not a digit", "{0400000000000G00}"},
        {"a blank inside", "{04000000 0000000}"},
        {"too short for the count", "{04000000000000}"},
        {"size past the end", "{FFFFFFFF00000000}"},
        {"huge count", "{08000000FFFFFFFF00000000}"},
        {"count past the end", "{0400000001000000}"},
        {"bytes after the list", "{040000000000000000}"},
        {"truncated", EncodeHexText(good.substr(0, good.size() / 2))},
        {"truncated by one", EncodeHexText(good.substr(0, good.size() - 1))},
        {"bad string kind", EncodeHexText(badKind)},
        {"members with children", EncodeHexText(deeper)},
        {"not a node", EncodeHexText(otherClass)},
        {"offset past the content", EncodeHexText(offsetPast)},
    };
    // Every damaged input in the table must throw EDefinitionsError, and the description is
    // printed with any failure.
    for (const auto& [what, text] : texts)
        EXPECT_THROW(ReadDefinitionsText(text), EDefinitionsError) << what;
}

TEST(DefinitionsFile, FilesAreReplacedWhole) {
    quillet::test::TempDir dir;
    const std::string path = (dir / "Complex.XTDEF").string();
    WriteDefinitionsFile(path, addressModel());
    EXPECT_EQ(ReadDefinitionsFile(path).GetTypeNames(), addressModel().GetTypeNames());
    // A missing file is reported as EFOpenError rather than as damage.
    EXPECT_THROW(ReadDefinitionsFile((dir / "missing").string()), EFOpenError);
    std::ofstream(path, std::ios::trunc) << "{12}";
    try {
        ReadDefinitionsFile(path);
        FAIL() << "a damaged file was read";
    } catch (const EDefinitionsError& error) {
        // The damage error message includes the file's path.
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
    }
}
