// The complex type model, its names and the class text.
#include <gtest/gtest.h>

#include "ComplexClassText.h"
#include "ComplexTypeModel.h"

using namespace quillet::complex;

namespace {

// Builds a member with the given name, Type and Length cells. Its other cells keep the defaults of
// ComplexNode.
ComplexNode member(const std::string& name, const std::string& type,
                   const std::string& length = "") {
    ComplexNode node;
    node.setName(name);
    node.setCell(CellType, type);
    node.setCell(CellLength, length);
    return node;
}

ComplexType type(const std::string& name, std::vector<ComplexNode> members) {
    ComplexType node;
    node.setName(name);
    node.Members = std::move(members);
    return node;
}

}  // namespace

// Leading digits and underscores are dropped ("9_9x" gives "x"), and every other byte that cannot
// appear in an identifier becomes one underscore. The two bytes of "é" therefore give two
// underscores, and "]{" gives two underscores in a row. Input made only of digits and underscores
// ends up empty.
TEST(CleanName, MakesCIdentifiers) {
    const std::pair<const char*, const char*> cases[] = {
        {"2nd Address", "nd_Address"},
        {"__tmp", "tmp"},
        {"a.b/c", "a_b_c"},
        {"Order-Line", "Order_Line"},
        {"Plain", "Plain"},
        {"9_9x", "x"},
        {"123", ""},
        {"___", ""},
        {"a[b]{c}", "a_b__c_"},
        {"caf\xC3\xA9", "caf__"},
        {"x y'z\"", "x_y_z_"},
        {"", ""},
    };
    for (const auto& [typed, cleaned] : cases)
        EXPECT_EQ(CleanName(typed), cleaned) << typed;
    // The leading "1" is dropped, and the remaining 300 letters are cut to 256.
    EXPECT_EQ(CleanName("1" + std::string(300, 'a')).size(), 256u);
}

TEST(CleanName, IdentifiersAndKeywords) {
    EXPECT_TRUE(isCIdentifier("_a1"));
    EXPECT_FALSE(isCIdentifier("1a"));
    EXPECT_FALSE(isCIdentifier("a-b"));
    EXPECT_FALSE(isCIdentifier(""));
    EXPECT_TRUE(isCppKeyword("class"));
    EXPECT_TRUE(isCppKeyword("int"));
    // The keyword check is case-sensitive, so "Class" is not a keyword.
    EXPECT_FALSE(isCppKeyword("Class"));
}

// Default names take the smallest free number, compared without regard to case. After the first
// type is renamed to "complextype3", number 1 is free, so the third new type is named ComplexType1
// and is appended at index 2. The member names below follow the same rule: "MEMBER2" takes 2, so
// the next members are Member1 and then Member3.
TEST(ComplexTypeModel, NewTypesAndMembersTakeTheSmallestFreeNumber) {
    ComplexTypeModel model;
    EXPECT_EQ(model.AddNewType(), (NodeRef{0, -1}));
    model.AddNewType();
    model.Types[0].setName("complextype3");
    EXPECT_EQ(model.AddNewType(), (NodeRef{2, -1}));
    EXPECT_EQ(model.GetTypeNames(),
              (std::vector<std::string>{"complextype3", "ComplexType2", "ComplexType1"}));
    const ComplexNode& first = model.Types[2].Members.at(0);
    // A new member has nine cells: its name, "String", "64", an empty comment, "True", "True",
    // "False" and two empty cells.
    EXPECT_EQ(first.Cells, (std::vector<std::string>{"Member1", "String", "64", "", "True", "True",
                                                     "False", "", ""}));
    EXPECT_EQ(model.Types[2].Cells[CellEditable], "True");
    EXPECT_EQ(model.Types[2].Cells[CellType], "");
    model.Types[2].Members[0].setName("MEMBER2");
    EXPECT_EQ(model.AddNewMember(2), (NodeRef{2, 1}));
    EXPECT_EQ(model.Types[2].Members[1].Text, "Member1");
    EXPECT_EQ(model.AddNewMember(2), (NodeRef{2, 2}));
    EXPECT_EQ(model.Types[2].Members[2].Text, "Member3");
}

TEST(ComplexTypeModel, TypeChoicesOfferThePointerToTheOwnType) {
    ComplexTypeModel model;
    model.Types = {type("Address", {}), type("Customer", {})};
    // Only the type's own name appears as a pointer, and every other type is offered by value.
    EXPECT_EQ(model.TypeChoices(0),
              (std::vector<std::string>{"Integer", "String", "DateTime", "Float", "Boolean",
                                        "*Address", "Customer"}));
}

// Uses are matched case-sensitively: the member typed "address" is left alone, while "*Address"
// and "Address" become "*Place" and "Place".
TEST(ComplexTypeModel, RenameCarriesOverToTheMembersThatUseTheType) {
    ComplexTypeModel model;
    model.Types = {type("Address", {member("Next", "*Address"), member("Street", "String", "9")}),
                   type("Customer", {member("Home", "Address"), member("Other", "address")})};
    model.RenameType(0, "Place");
    EXPECT_EQ(model.Types[0].Cells[CellName], "Place");
    EXPECT_EQ(model.Types[0].Members[0].cell(CellType), "*Place");
    EXPECT_EQ(model.Types[1].Members[0].cell(CellType), "Place");
    EXPECT_EQ(model.Types[1].Members[1].cell(CellType), "address");
}

// Removing Address's uses empties Customer and leaves Order with Id. Empty types go only when
// DeleteEmptyTypes is called afterwards.
TEST(ComplexTypeModel, DeleteRemovesUsesAndEmptyTypes) {
    ComplexTypeModel model;
    model.Types = {type("Address", {member("Street", "String", "9")}),
                   type("Customer", {member("Home", "Address")}),
                   type("Order", {member("Ship", "Address"), member("Id", "Integer")})};
    model.DeleteTypeAndUses(0);
    model.DeleteEmptyTypes();
    ASSERT_EQ(model.GetTypeNames(), (std::vector<std::string>{"Order"}));
    EXPECT_EQ(model.Types[0].Members.size(), 1u);
}

// ---- class text ------------------------------------------------------------------------------

TEST(ComplexClassText, AddressExample) {
    ComplexTypeModel model;
    model.Types = {
        type("Address", {member("Street", "String", "40"), member("Number", "Integer")})};
    // A String member becomes a buffer baName[length] plus a char pointer line, and type names are
    // padded to 16 columns. Every type also gets an array class ns1__C<Name>Array with __ptr,
    // __size, a constructor and a destructor. ClassImpl gives that constructor and destructor
    // empty bodies.
    EXPECT_EQ(ClassDefs(model, "ns1_"),
              "class ns1__Address\r\n"
              "{\r\n"
              " public:\r\n"
              "  char            baStreet[40];\r\n"
              "char            *Street;\r\n"
              "  int             Number;\r\n"
              "};\r\n"
              "\r\n\r\n"
              "class ns1__CAddressArray\r\n"
              "{\r\n"
              " public:\r\n"
              "  ns1__Address *__ptr; // points to array elements\r\n"
              "  int __size; // number of elements pointed to\r\n"
              "  ns1__CAddressArray();\r\n"
              "  ~ns1__CAddressArray();\r\n"
              "};\r\n"
              "\r\n\r\n");
    EXPECT_EQ(ClassImpl(model, "ns1_"),
              "ns1__CAddressArray::ns1__CAddressArray()\r\n{\r\n}\r\n\r\n\r\n"
              "ns1__CAddressArray::~ns1__CAddressArray()\r\n{\r\n}\r\n\r\n\r\n");
    // The snippet starts with the type name and a line of 75 dashes. Its loop points each String
    // member's pointer at that member's own buffer.
    EXPECT_EQ(CodeSnippet(model, "ns1_"),
              "// Address\r\n"
              "// " +
                  std::string(75, '-') +
                  "\r\n"
                  "result.__ptr = soap_new_ns1__Address(s, number_of_objects_here);\r\n"
                  "result.__size= number_of_objects_here;\r\n"
                  "for(int i=0; i < number_of_objects_here>; i++)\r\n"
                  " {\r\n"
                  "  result.__ptr[i].Street = &result.__ptr[i].baStreet[0];\r\n"
                  "  result.__ptr[i].baStreet;\r\n"
                  "  result.__ptr[i].Number;\r\n"
                  " }\r\n"
                  "\r\n");
}

// Type texts are padded to 16 characters and always end in at least one space. "ns1__Abcdefghijk"
// is exactly 16 characters and still gets one trailing space, and a DateTime member maps to
// ns1__date_t.
TEST(ComplexClassText, MemberTypeTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"String", "char            "},       {"Integer", "int             "},
        {"DateTime", "ns1__date_t     "},     {"Boolean", "bool            "},
        {"Float", "float           "},        {"Customer", "ns1__Customer   "},
        {"*Address", "ns1__Address *  "},     {"LongTypeName1234", "ns1__LongTypeName1234 "},
        {"Abcdefghijk", "ns1__Abcdefghijk "},
    };
    for (const auto& [type, text] : cases)
        EXPECT_EQ(MemberTypeText(type, "ns1_"), text) << type;
}

TEST(ComplexClassText, NoTypesGiveEmptyTexts) {
    ComplexTypeModel model;
    EXPECT_EQ(ClassDefs(model, "ns1_"), "");
    EXPECT_EQ(ClassImpl(model, "ns1_"), "");
    EXPECT_EQ(CodeSnippet(model, "ns1_"), "");
}

// 35 characters cover "class ns1__Empty\r\n" (18), "{\r\n" (3), " public:\r\n" (10) and "};\r\n"
// (4), so the class has no member lines.
TEST(ComplexClassText, ATypeWithoutMembersStillGetsBothClasses) {
    ComplexTypeModel model;
    model.Types = {type("Empty", {})};
    EXPECT_EQ(ClassDefs(model, "ns1_").substr(0, 35),
              "class ns1__Empty\r\n{\r\n public:\r\n};\r\n");
}

// Address is held by value inside Customer, so Address is emitted before Customer. Customer and
// Note keep their tree order, and Customer's pointer to itself does not move anything.
TEST(ComplexClassText, ClassesHeldByValueComeFirst) {
    ComplexTypeModel model;
    model.Types = {type("Customer", {member("Home", "Address"), member("Next", "*Customer")}),
                   type("Note", {member("Text", "String", "8")}),
                   type("Address", {member("Street", "String", "40")})};
    const std::string defs = ClassDefs(model, "ns1_");
    const size_t address = defs.find("class ns1__Address\r\n");
    const size_t customer = defs.find("class ns1__Customer\r\n");
    const size_t note = defs.find("class ns1__Note\r\n");
    ASSERT_NE(address, std::string::npos);
    EXPECT_LT(address, customer);
    EXPECT_LT(customer, note);
    EXPECT_NE(defs.find("  ns1__Address    Home;\r\n"), std::string::npos);
    EXPECT_NE(defs.find("  ns1__Customer * Next;\r\n"), std::string::npos);
    // the implementations keep the tree order
    const std::string impl = ClassImpl(model, "ns1_");
    EXPECT_LT(impl.find("ns1__CCustomerArray::"), impl.find("ns1__CAddressArray::"));
}

TEST(ComplexClassText, UnknownTypesAndCyclesStopTheOutput) {
    ComplexTypeModel unknown;
    unknown.Types = {type("A", {member("x", "Gone")})};
    // The inner catch checks that the message names the unknown type and then rethrows, so
    // EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                ClassDefs(unknown, "ns1_");
            } catch (const EComplexTypeError& error) {
                EXPECT_NE(std::string(error.what()).find("Gone"), std::string::npos);
                throw;
            }
        },
        EComplexTypeError);
    ComplexTypeModel cycle;
    cycle.Types = {type("A", {member("b", "B")}), type("B", {member("a", "A")})};
    // A by-value cycle between A and B cannot be ordered and is refused.
    EXPECT_THROW(ClassDefs(cycle, "ns1_"), EComplexTypeError);
    ComplexTypeModel otherPointer;
    otherPointer.Types = {type("A", {member("b", "*B")}), type("B", {member("n", "Integer")})};
    // A pointer to a type other than the member's own is refused, which matches the choices that
    // TypeChoices offers.
    EXPECT_THROW(ClassDefs(otherPointer, "ns1_"), EComplexTypeError);
}
