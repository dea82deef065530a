// The Complex Type Editor's handlers with a recording host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ComplexEditorController.h"
#include "DefinitionsFile.h"
#include "TestBackends.h"

using namespace quillet::complex;
namespace fs = std::filesystem;

namespace {

// Host double for the controller: each message or question is recorded as "caption: text", every
// yes/no question returns the settable answer, exceptions and clipboard text are kept, and the
// editing, refresh and close calls are only counted.
class RecordingHost : public ComplexEditorHost {
public:
    void showMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override {
        // The caption comes first, so the expected strings below read like "Error: Member already
        // exists." where "Error" is the caption.
        messages.push_back(caption + ": " + text);
        lastIcon = icon;
    }
    bool askYesNo(const std::string& text, const std::string& caption) override {
        questions.push_back(caption + ": " + text);
        // The answer defaults to true, so confirmations go ahead unless a test sets it to false
        // first.
        return answer;
    }
    void showException(const std::string& text) override { errors.push_back(text); }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    void endEditing() override { ++editingEnded; }
    void refresh() override { ++refreshes; }
    void closeDialog() override { ++closed; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    MessageIcon lastIcon = MessageIcon::Information;
    // Starts as "unset", so any clipboard write, even of an empty text, shows up as a change.
    std::string clipboard = "unset";
    bool answer = true;
    int editingEnded = 0;
    int refreshes = 0;
    int closed = 0;
};

// Each test gets a controller opened on Complex.XTDEF inside a temporary folder, holding two types
// built through the same handlers a user would press.
class ComplexEditorTest : public ::testing::Test {
protected:
    // The type is created first and then its name and its first member's name are committed.
    // Customer keeps its default member name Member1, which the name cases below rely on.
    void SetUp() override {
        editor.FormCreate(path());
        // Address { Street String 64 }, Customer { Member1 }
        editor.btnNewComplexClick();
        // A NodeRef is {type index, member index}, and member -1 addresses the type row itself.
        editor.CommitCell({0, -1}, CellName, "Address");
        editor.CommitCell({0, 0}, CellName, "Street");
        editor.btnNewComplexClick();
        editor.CommitCell({1, -1}, CellName, "Customer");
        // Building the fixture may have shown messages, so they are dropped and each test sees
        // only its own.
        host.messages.clear();
    }
    std::string path() const { return (dir / "Complex.XTDEF").string(); }
    // Reads the node through the controller's model, so the checks see what the controller stored
    // and not what was typed.
    const ComplexNode& node(NodeRef ref) const { return editor.Model().node(ref); }

    quillet::test::TempDir dir;
    RecordingHost host;
    ComplexEditorController editor{host};
};

}  // namespace

// The namespace is followed by an underscore and then the type name, so "shop_" with Address gives
// "class shop__Address".
TEST_F(ComplexEditorTest, StartsWithTheNamespaceLine) {
    EXPECT_EQ(editor.NameSpace(), "ns1_");
    EXPECT_EQ(editor.StatusText(), "  All complex types will be prefixed with the namespace ns1_");
    editor.SetNameSpace("shop_");
    EXPECT_EQ(editor.StatusText(), "  All complex types will be prefixed with the namespace shop_");
    EXPECT_NE(editor.ClassDefs().find("class shop__Address"), std::string::npos);
}

// Each row gives the typed name, whether it is taken, the name then stored, part of the expected
// message and the row style. A refused name keeps the old one and produces exactly one Error box.
// In these cases BoldBlue appears exactly when the stored name differs from what was typed.
TEST_F(ComplexEditorTest, NameCommits) {
    struct Case {
        NodeRef node;
        std::string typed;
        bool taken;
        std::string stored;
        std::string message;
        RowStyle style;
    };
    // Names are compared without regard to case: "address" clashes with Address, but "CUSTOMER" on
    // Customer's own row is accepted. "string", "date_t" and "CAddressArray" are refused as basic,
    // date or array class names. "baStreet" is accepted for Customer's member because the Street
    // member that owns that buffer name is in another type.
    const Case cases[] = {
        {{0, 0}, "2nd Address", true, "nd_Address", "", RowStyle::BoldBlue},
        {{0, 0}, "__tmp", true, "tmp", "", RowStyle::BoldBlue},
        {{0, 0}, "a.b/c", true, "a_b_c", "", RowStyle::BoldBlue},
        {{0, 0}, "Order-Line", true, "Order_Line", "", RowStyle::BoldBlue},
        {{0, 0}, "STREET", true, "STREET", "", RowStyle::Normal},
        {{1, -1},
         "address",
         false,
         "Customer",
         "Error: Complex type already exists.",
         RowStyle::Normal},
        {{1, -1}, "CUSTOMER", true, "CUSTOMER", "", RowStyle::Normal},
        {{1, -1}, "string", false, "Customer", "basic type String", RowStyle::Normal},
        {{1, 0},
         "customer",
         false,
         "Member1",
         "Error: Member name cannot be the same as any of the complex types.",
         RowStyle::Normal},
        {{0, 0}, "123", false, "Street", "needs a letter", RowStyle::Normal},
        {{0, 0}, "class", false, "Street", "word of C++", RowStyle::Normal},
        {{1, -1}, "date_t", false, "Customer", "date type", RowStyle::Normal},
        {{1, -1}, "CAddressArray", false, "Customer", "array class", RowStyle::Normal},
        {{1, 0}, "baStreet", true, "baStreet", "", RowStyle::Normal},
    };
    for (const Case& c : cases) {
        // SetUp is called again for each case because the indices and stored names expected here
        // assume the starting Address{Street} and Customer{Member1}.
        SetUp();
        EXPECT_EQ(editor.CommitCell(c.node, CellName, c.typed), c.taken) << c.typed;
        EXPECT_EQ(node(c.node).Text, c.stored) << c.typed;
        // The node's Text and its Name cell are both checked, because a commit has to keep the two
        // equal.
        EXPECT_EQ(node(c.node).cell(CellName), c.stored) << c.typed;
        EXPECT_EQ(editor.StyleOf(c.node), c.style) << c.typed;
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty()) << c.typed;
        } else {
            ASSERT_EQ(host.messages.size(), 1u) << c.typed;
            EXPECT_NE(host.messages[0].find(c.message), std::string::npos) << host.messages[0];
            EXPECT_EQ(host.lastIcon, MessageIcon::Error);
        }
    }
}

TEST_F(ComplexEditorTest, MembersOfOneTypeNeverShareANameWhateverWasPressedLast) {
    // With a member selected, New Member appends to that member's type, so the new row is {0, 1}.
    // It is named Member1 because the type's other member is called Street.
    editor.SelectNode(NodeRef{0, 0});
    editor.btnNewMemberClick();
    EXPECT_EQ(node({0, 1}).Text, "Member1");
    EXPECT_FALSE(editor.CommitCell({0, 1}, CellName, "street"));
    EXPECT_EQ(host.messages.back(), "Error: Member already exists.");
    editor.btnNewComplexClick();
    // The third type lands at index 2, and "ADDRESS" is refused against Address regardless of
    // case.
    EXPECT_FALSE(editor.CommitCell({2, -1}, CellName, "ADDRESS"));
    EXPECT_EQ(host.messages.back(), "Error: Complex type already exists.");
}

// Type rows accept only Name and Comment edits. Length is editable only while the type is String:
// switching to Integer clears it, and switching back restores 64.
TEST_F(ComplexEditorTest, TypeAndLengthCells) {
    const NodeRef street{0, 0};
    EXPECT_FALSE(editor.CanEdit({0, -1}, CellType));
    EXPECT_FALSE(editor.CanEdit({0, -1}, CellLength));
    EXPECT_TRUE(editor.CanEdit({0, -1}, CellComment));
    EXPECT_TRUE(editor.CanEdit(street, CellLength));
    EXPECT_TRUE(editor.CommitCell(street, CellType, "Integer"));
    EXPECT_EQ(node(street).cell(CellLength), "");
    EXPECT_FALSE(editor.CanEdit(street, CellLength));
    EXPECT_TRUE(editor.CommitCell(street, CellType, "String"));
    EXPECT_EQ(node(street).cell(CellLength), "64");
    // Zero, negative, empty, non-numeric and too-large lengths are all refused, and the stored
    // length stays 64.
    for (const char* bad : {"0", "-3", "", "12x", "99999999999"}) {
        EXPECT_FALSE(editor.CommitCell(street, CellLength, bad)) << bad;
        EXPECT_EQ(node(street).cell(CellLength), "64");
    }
    EXPECT_TRUE(editor.CommitCell(street, CellLength, "1"));
    EXPECT_FALSE(editor.CommitCell(street, CellType, "Gone"));
    EXPECT_FALSE(editor.CommitCell(street, CellType, "Address"));  // by value in itself
    // A pointer to the own type is allowed, clears the length and fills in the comment "Pointer to
    // Address".
    EXPECT_TRUE(editor.CommitCell(street, CellType, "*Address"));
    EXPECT_EQ(node(street).cell(CellComment), "Pointer to Address");
    EXPECT_EQ(node(street).cell(CellLength), "");
    EXPECT_TRUE(editor.CommitCell({1, 0}, CellType, "Address"));
    EXPECT_TRUE(editor.CommitCell({1, 0}, CellComment, "two\r\nlines"));
    // The CR and the LF are each replaced by one space, so "two\r\nlines" becomes "two  lines"
    // with two spaces.
    EXPECT_EQ(node({1, 0}).cell(CellComment), "two  lines");
    editor.SelectNode(NodeRef{1, 0});
    // The choices follow the selected node's type: the basic types, the other types by value, and
    // the own type only as a pointer.
    EXPECT_EQ(editor.TypeChoices(),
              (std::vector<std::string>{"Integer", "String", "DateTime", "Float", "Boolean",
                                        "Address", "*Customer"}));
    // renaming the type renames its uses
    EXPECT_TRUE(editor.CommitCell({0, -1}, CellName, "Place"));
    // Renaming a type rewrites both its by-value uses and its pointer uses.
    EXPECT_EQ(node({1, 0}).cell(CellType), "Place");
    EXPECT_EQ(node(street).cell(CellType), "*Place");
}

// A String member named Street also reserves the buffer name baStreet in its type. Street2
// reserves baStreet2 only while it is a String, so renaming Street to baStreet2 is refused until
// Street2 becomes Integer. After that, Street2 cannot go back to String, because its buffer name
// would clash.
TEST_F(ComplexEditorTest, AStringMembersBufferNameIsTaken) {
    editor.SelectNode(NodeRef{0, 0});
    editor.btnNewMemberClick();
    EXPECT_FALSE(editor.CommitCell({0, 1}, CellName, "baStreet"));
    EXPECT_TRUE(editor.CommitCell({0, 1}, CellName, "Street2"));
    EXPECT_FALSE(editor.CommitCell({0, 0}, CellName, "baStreet2"));
    EXPECT_TRUE(editor.CommitCell({0, 1}, CellType, "Integer"));
    EXPECT_TRUE(editor.CommitCell({0, 0}, CellName, "baStreet2"));
    EXPECT_FALSE(editor.CommitCell({0, 1}, CellType, "String"));
}

// With nothing selected, Delete is disabled and New Member does nothing, so Address keeps its one
// member. Once the type row is selected, the new member is appended to that type and becomes the
// selection.
TEST_F(ComplexEditorTest, NewMemberNeedsASelection) {
    editor.SelectNode(std::nullopt);
    EXPECT_FALSE(editor.DeleteEnabled());
    editor.btnNewMemberClick();
    EXPECT_EQ(editor.Model().Types[0].Members.size(), 1u);
    editor.SelectNode(NodeRef{0, -1});
    EXPECT_TRUE(editor.DeleteEnabled());
    editor.btnNewMemberClick();
    EXPECT_EQ(editor.Selected(), (NodeRef{0, 1}));
}

// Deleting a type's only member would empty the type, so the controller asks first, using the same
// wording as a type delete. Answering no leaves both types in place.
TEST_F(ComplexEditorTest, DeletingTheOnlyMemberAsksAndNoKeepsEverything) {
    host.answer = false;
    editor.SelectNode(NodeRef{0, 0});
    editor.btnDeleteClick();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0],
              "Confirmation: This delete operation will remove the definition and all members "
              "of this type from other structures.\r\nDo you want to continue?");
    EXPECT_EQ(editor.GetTypeNames(), (std::vector<std::string>{"Address", "Customer"}));
}

// Deleting Address also removes Customer's member of type Address. That leaves Customer with no
// members, so Customer goes too and nothing is left to delete.
TEST_F(ComplexEditorTest, DeletingATypeRemovesItsUsesAndEmptiedTypes) {
    editor.CommitCell({1, 0}, CellType, "Address");
    editor.SelectNode(NodeRef{0, -1});
    editor.btnDeleteClick();
    EXPECT_TRUE(editor.GetTypeNames().empty());
    EXPECT_FALSE(editor.DeleteEnabled());
}

// New Member selects the new member, so Delete removes that member and leaves Street. No question
// is asked because the type still has a member.
TEST_F(ComplexEditorTest, DeletingOneOfSeveralMembersDoesNotAsk) {
    editor.SelectNode(NodeRef{0, 0});
    editor.btnNewMemberClick();
    editor.btnDeleteClick();
    EXPECT_TRUE(host.questions.empty());
    ASSERT_EQ(editor.Model().Types[0].Members.size(), 1u);
    EXPECT_EQ(editor.Model().Types[0].Members[0].Text, "Street");
}

TEST_F(ComplexEditorTest, SnippetGoesToTheClipboard) {
    editor.btnSnippetClick();
    // "// Address" is 10 characters, so the 11th character must be the CR that starts the
    // snippet's line end.
    EXPECT_EQ(host.clipboard.substr(0, 11), "// Address\r");
    EXPECT_EQ(host.messages.back(), "Code Snippet: Code Snippet was copied to the clipboard.");
    EXPECT_EQ(host.lastIcon, MessageIcon::Information);
}

// OK writes the file and closes the dialog. A second controller reading that file must rebuild the
// same names and the same class text.
TEST_F(ComplexEditorTest, OKWritesTheFileAndStartUpReadsItBack) {
    editor.btnOKClick();
    EXPECT_EQ(host.closed, 1);
    RecordingHost otherHost;
    ComplexEditorController again(otherHost);
    again.FormCreate(path());
    EXPECT_EQ(again.GetTypeNames(), editor.GetTypeNames());
    EXPECT_EQ(again.ClassDefs(), editor.ClassDefs());
    // cancel keeps the edits in memory and leaves the file alone
    editor.btnNewComplexClick();
    // Cancel closes the dialog as well, but the third type exists only in memory: the editor holds
    // 3 types while the file still holds 2.
    editor.btnCancelClick();
    EXPECT_EQ(host.closed, 2);
    EXPECT_EQ(editor.GetTypeNames().size(), 3u);
    EXPECT_EQ(ReadDefinitionsFile(path()).GetTypeNames().size(), 2u);
}

TEST_F(ComplexEditorTest, AFailedSaveKeepsTheOldFileAndTheDialog) {
    editor.btnOKClick();
    // The saved file is read and written back out, so the later comparison is between re-encoded
    // texts.
    const std::string saved = WriteDefinitionsText(ReadDefinitionsFile(path()));
    // the folder cannot take the temporary file: a file named like it blocks nothing, so the
    // definitions go to a path whose folder is a file
    RecordingHost otherHost;
    ComplexEditorController blocked(otherHost);
    // A plain file named notafolder makes the definitions path below impossible to create.
    std::ofstream((dir / "notafolder").string()) << "x";
    blocked.FormCreate((dir / "notafolder/Complex.XTDEF").string());
    blocked.btnNewComplexClick();
    blocked.btnOKClick();
    // The failed write goes to showException once and the dialog stays open. The file saved
    // earlier in the temporary folder keeps its contents.
    EXPECT_EQ(otherHost.closed, 0);
    ASSERT_EQ(otherHost.errors.size(), 1u);
    EXPECT_EQ(WriteDefinitionsText(ReadDefinitionsFile(path())), saved);
}

// A file that cannot be parsed opens as an empty model and is renamed to path + ".bad", so the
// original path no longer exists. The status line names the kept file and still shows the
// namespace.
TEST_F(ComplexEditorTest, ADamagedFileIsKeptAsBadAndNeverWrittenOver) {
    std::ofstream(path(), std::ios::trunc) << "{0400GG}";
    RecordingHost otherHost;
    ComplexEditorController damaged(otherHost);
    damaged.FormCreate(path());
    EXPECT_TRUE(damaged.GetTypeNames().empty());
    EXPECT_TRUE(fs::exists(path() + ".bad"));
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_NE(damaged.StatusText().find("kept as " + path() + ".bad"), std::string::npos);
    EXPECT_NE(damaged.StatusText().find("prefixed with the namespace ns1_"), std::string::npos);
    damaged.btnNewComplexClick();
    // Saving afterwards creates a new file with the one new type and leaves the .bad copy byte for
    // byte as it was.
    damaged.btnOKClick();
    std::ifstream bad(path() + ".bad");
    std::string kept((std::istreambuf_iterator<char>(bad)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{0400GG}");
    EXPECT_EQ(ReadDefinitionsFile(path()).GetTypeNames().size(), 1u);
    // a second damaged file does not replace the first one kept
    std::ofstream(path(), std::ios::trunc) << "{";
    damaged.FormCreate(path());
    // Because .bad already exists, the second damaged file is kept as .bad1.
    EXPECT_TRUE(fs::exists(path() + ".bad1"));
}
