// The type map's line syntax, and the two type files that ship in the install folder.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "GeneratorTestSupport.h"
#include "GeneratorText.h"
#include "SqlTypeMap.h"

using namespace quillet::test;
using quillet::generator::SqlTypeMap;
using quillet::generator::TypeLookup;

namespace {

// Every syntax case runs through both lookups, and the two must agree.
const TypeLookup kLookups[] = {TypeLookup::Linear, TypeLookup::Hashed};

// "map.txt" is the name that error messages give for the map, as checked in
// TheErrorNamesTableColumnAndType.
SqlTypeMap mapOf(const std::vector<std::string>& lines) {
    return SqlTypeMap(lines, "map.txt");
}

// Looks up a column "C" of the given type in a table "T".
int codeOf(const SqlTypeMap& map, const std::string& type, TypeLookup lookup) {
    return quillet::generator::columnTypeCode(map, "T", column("C", type), lookup);
}

// Worked cases: names match ignoring case. Of two names that differ only in case, the first line
// wins (4, not 5). "int = 4" names the type "int " with a space, so "int=5" serves "int". A line
// without "=" is skipped. "+7" reads as 7. A name may contain spaces.
TEST(TypeMapSyntax, LinesServeTypeNamesIgnoringCase) {
    struct Case {
        std::vector<std::string> lines;
        const char* type;
        int code;
    } cases[] = {
        {{"VARCHAR=12"}, "varchar", 12},
        {{"varchar=12"}, "VarChar", 12},
        {{"int=4", "INT=5"}, "int", 4},
        {{"int = 4", "int=5"}, "int", 5},
        {{"no equals sign", "text=-1"}, "text", -1},
        {{"=-1"}, "", -1},
        {{"x=+7"}, "x", 7},
        {{"double precision=8"}, "DOUBLE PRECISION", 8},
    };
    for (const Case& c : cases)
        for (TypeLookup lookup : kLookups)
            EXPECT_EQ(codeOf(mapOf(c.lines), c.type, lookup), c.code) << c.type;
}

// A code must be exactly a whole number that fits an int. A trailing space, an empty code, a
// decimal, a lone sign or an overflow fails. "a=b=3" splits at the first "=", which gives the code
// "b=3". An unlisted type and an empty map fail too.
TEST(TypeMapSyntax, MissingTypesAndBadCodesRaiseTheConversionError) {
    struct Case {
        std::vector<std::string> lines;
        const char* type;
    } cases[] = {
        {{"int = 4"}, "int"},         {{"int=four"}, "int"},
        {{"int=4 "}, "int"},          {{"int="}, "int"},
        {{"int=4.0"}, "int"},         {{"a=b=3"}, "a"},
        {{"int=99999999999"}, "int"}, {{"int=-"}, "int"},
        {{"int=4"}, "integer"},       {{}, ""},
    };
    for (const Case& c : cases)
        for (TypeLookup lookup : kLookups)
            EXPECT_THROW(codeOf(mapOf(c.lines), c.type, lookup), EConvertError) << c.type;
}

// The message text is fixed word for word, including the map's name and the line to add.
TEST(TypeMapSyntax, TheErrorNamesTableColumnAndType) {
    SqlTypeMap map = mapOf({"int=4", "money=cash"});
    Field_record shape = column("Shape", "geometry");
    try {
        quillet::generator::columnTypeCode(map, "Parcels", shape, TypeLookup::Hashed);
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(),
                     "The column \"Shape\" of table \"Parcels\" has the data type \"geometry\", "
                     "which the type map \"map.txt\" does not list; add a line "
                     "\"geometry=<ODBC type code>\" to it.");
    }
    // A listed type whose code does not parse also throws, and the message quotes the bad code.
    try {
        quillet::generator::columnTypeCode(map, "Prices", column("Amount", "money"),
                                           TypeLookup::Linear);
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_NE(std::string(error.what()).find("\"cash\""), std::string::npos);
    }
}

// The shipped files: "name=code" lines, read the way the program reads them.
struct TypeLine {
    std::string name;
    std::string code;
};

// Splits each line at its first "=". A line without one fails the test but is left out, so later
// checks still run.
std::vector<TypeLine> readTypeFile(const std::string& name) {
    std::string path = std::string(QUILLET_SOURCE_DIR) + "/install/Data/" + name;
    std::vector<TypeLine> lines;
    for (const std::string& line : quillet::generator::readTemplateLines(path)) {
        size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << name << ": " << line;
        if (equals != std::string::npos)
            lines.push_back({line.substr(0, equals), line.substr(equals + 1)});
    }
    return lines;
}

// Names are upper-cased before they go into the set. Two names that differ only in case collapse
// into one entry, which is what the duplicate check compares sizes against.
std::set<std::string> upperNames(const std::vector<TypeLine>& lines) {
    std::set<std::string> names;
    for (const TypeLine& line : lines)
        names.insert(quillet::generator::upperAscii(line.name));
    return names;
}

// Both shipped type files are read again for each test.
class TypeFilesTest : public ::testing::Test {
protected:
    std::vector<TypeLine> sqlTypes = readTypeFile("GNPK_SQLTypes.txt");
    std::vector<TypeLine> typeList = readTypeFile("GNPK_Types.txt");
};

// Every code in the SQL type file must parse and must be of a kind other than Ignored, unless it
// is in the set of codes ignored on purpose.
TEST_F(TypeFilesTest, EveryCodeIsAWholeNumberOfAKnownKind) {
    using quillet::generator::kindOfCode;
    using quillet::generator::TypeKind;
    // time of day and intervals have ODBC codes that the generator ignores on purpose
    const std::set<int> ignoredOnPurpose = {92, 107, 110};
    for (const TypeLine& line : sqlTypes) {
        int code = 0;
        ASSERT_TRUE(quillet::generator::parseWholeNumber(line.code, code)) << line.name;
        EXPECT_TRUE(kindOfCode(code) != TypeKind::Ignored || ignoredOnPurpose.count(code))
            << line.name << "=" << line.code;
    }
    // Every code in the type list file must come from this fixed set.
    const std::set<int> listCodes = {1, 12, -9, -8, 2,  4,   5,  -6, -5, 3,
                                     6, 7,  8,  93, -7, -10, -4, -1, -99};
    for (const TypeLine& line : typeList) {
        int code = 0;
        ASSERT_TRUE(quillet::generator::parseWholeNumber(line.code, code)) << line.name;
        EXPECT_TRUE(listCodes.count(code)) << line.name << "=" << line.code;
    }
}

TEST_F(TypeFilesTest, TextTypesAreStrings) {
    // the ordinary string type of SQLite, PostgreSQL and MariaDB: generated classes keep them
    quillet::generator::SqlTypeMap map(
        quillet::generator::readTemplateLines(std::string(QUILLET_SOURCE_DIR) +
                                              "/install/Data/GNPK_SQLTypes.txt"),
        "GNPK_SQLTypes.txt");
    for (const char* type : {"text", "TEXT", "tinytext", "mediumtext", "longtext"}) {
        // find gives the code text or nothing. The text must then parse and classify as a string
        // kind, for each spelling.
        auto code = map.find(type);
        ASSERT_TRUE(code) << type;
        int value = 0;
        ASSERT_TRUE(quillet::generator::parseWholeNumber(*code, value)) << type;
        EXPECT_EQ(quillet::generator::kindOfCode(value), quillet::generator::TypeKind::String)
            << type;
    }
}

// The two files must line up line by line: same count, and the same names in the same order. Codes
// must be equal for supported kinds. For unsupported or ignored kinds, the list file may give -99
// instead.
TEST_F(TypeFilesTest, BothFilesNameTheSameTypesOnceAndAgreeOnSupportedKinds) {
    using quillet::generator::kindOfCode;
    using quillet::generator::TypeKind;
    ASSERT_EQ(sqlTypes.size(), typeList.size());
    EXPECT_EQ(upperNames(sqlTypes).size(), sqlTypes.size()) << "a name is listed twice";
    for (size_t i = 0; i < sqlTypes.size(); ++i) {
        EXPECT_EQ(sqlTypes[i].name, typeList[i].name);
        int code = std::stoi(sqlTypes[i].code);
        TypeKind kind = kindOfCode(code);
        if (kind != TypeKind::Unsupported && kind != TypeKind::Ignored)
            EXPECT_EQ(typeList[i].code, sqlTypes[i].code) << sqlTypes[i].name;
        else
            EXPECT_TRUE(typeList[i].code == sqlTypes[i].code || typeList[i].code == "-99")
                << sqlTypes[i].name;
    }
}

// Each reported name must appear in both files, ignoring case. The empty name stands for an SQLite
// column declared without a type. A name listed under several databases is only checked more than
// once.
TEST_F(TypeFilesTest, EveryTypeTheMetadataScriptsReportIsListed) {
    const char* reported[] = {
        // SQLite: declared names without size, lower case, and a column without a type
        "int",
        "integer",
        "tinyint",
        "smallint",
        "mediumint",
        "bigint",
        "unsigned big int",
        "int2",
        "int8",
        "character",
        "varchar",
        "varying character",
        "nchar",
        "native character",
        "nvarchar",
        "text",
        "clob",
        "blob",
        "real",
        "double",
        "double precision",
        "float",
        "numeric",
        "decimal",
        "boolean",
        "bool",
        "date",
        "datetime",
        "timestamp",
        "time",
        "",
        // PostgreSQL 15, information_schema.columns.data_type
        "character varying",
        "timestamp without time zone",
        "timestamp with time zone",
        "time without time zone",
        "time with time zone",
        "ARRAY",
        "USER-DEFINED",
        "bytea",
        "uuid",
        "json",
        "jsonb",
        "xml",
        "money",
        "interval",
        "inet",
        "cidr",
        "macaddr",
        "macaddr8",
        "bit",
        "bit varying",
        "point",
        "line",
        "lseg",
        "box",
        "path",
        "polygon",
        "circle",
        "tsvector",
        "tsquery",
        "oid",
        "name",
        "\"char\"",
        "pg_lsn",
        "int4range",
        "tstzmultirange",
        "regclass",
        "xid",
        "xid8",
        "cid",
        "tid",
        "aclitem",
        "pg_node_tree",
        "anyarray",
        // MySQL / MariaDB 10.11, information_schema.COLUMNS.DATA_TYPE
        "int",
        "varchar",
        "enum",
        "set",
        "longtext",
        "mediumtext",
        "tinytext",
        "longblob",
        "mediumblob",
        "tinyblob",
        "binary",
        "varbinary",
        "year",
        "char",
        "geometry",
        "linestring",
        "multipoint",
        "multilinestring",
        "multipolygon",
        "geometrycollection",
        "inet6",
        "uuid",
        // SQL Server, INFORMATION_SCHEMA.COLUMNS.DATA_TYPE
        "uniqueidentifier",
        "timestamp",
        "datetime2",
        "datetimeoffset",
        "smalldatetime",
        "money",
        "smallmoney",
        "xml",
        "sql_variant",
        "image",
        "ntext",
        "hierarchyid",
        "geography",
        "sysname",
        // Oracle, ALL_TAB_COLUMNS.DATA_TYPE without "(n)"
        "VARCHAR2",
        "NVARCHAR2",
        "NUMBER",
        "FLOAT",
        "BINARY_FLOAT",
        "BINARY_DOUBLE",
        "CHAR",
        "NCHAR",
        "CLOB",
        "NCLOB",
        "BLOB",
        "BFILE",
        "RAW",
        "LONG",
        "LONG RAW",
        "DATE",
        "TIMESTAMP",
        "TIMESTAMP WITH TIME ZONE",
        "TIMESTAMP WITH LOCAL TIME ZONE",
        "INTERVAL YEAR TO MONTH",
        "INTERVAL DAY TO SECOND",
        "ROWID",
        "UROWID",
        "XMLTYPE",
        // DB2, SYSCAT.COLUMNS.TYPENAME
        "CHARACTER",
        "VARCHAR",
        "LONG VARCHAR",
        "GRAPHIC",
        "VARGRAPHIC",
        "LONG VARGRAPHIC",
        "DBCLOB",
        "BINARY",
        "VARBINARY",
        "SMALLINT",
        "INTEGER",
        "BIGINT",
        "DECIMAL",
        "DECFLOAT",
        "REAL",
        "DOUBLE",
        "TIME",
        "XML",
        "BOOLEAN",
        // Sybase, systypes
        "intn",
        "floatn",
        "datetimn",
        "moneyn",
        "decimaln",
        "numericn",
        "daten",
        "timen",
        "bigdatetime",
        "bigtime",
        "unichar",
        "univarchar",
        "unitext",
        "unsigned int",
        "unsigned smallint",
        "unsigned bigint",
        "longsysname",
        "uintn",
    };
    std::set<std::string> sqlNames = upperNames(sqlTypes), listNames = upperNames(typeList);
    for (const char* name : reported) {
        EXPECT_TRUE(sqlNames.count(quillet::generator::upperAscii(name))) << name;
        EXPECT_TRUE(listNames.count(quillet::generator::upperAscii(name))) << name;
    }
}

// Splits text on "|". Empty text gives no items, and two separators in a row give an empty item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, '|');)
        items.push_back(item);
    return items;
}

// Needs a PostgreSQL backend. The query reports array types as ARRAY and all others by
// format_type, over the catalogue's base, range and multirange types.
TEST_F(TypeFilesTest, EveryBuiltInPostgreSQLTypeIsListed) {
    std::unique_ptr<Backend> db;
    QUILLET_REQUIRE_BACKEND(db, BackendKind::PostgreSQL);
    // the data_type expression of information_schema.columns, over every catalogue type
    std::string names = db->queryValue(
        "SELECT string_agg(DISTINCT CASE WHEN t.typelem <> 0 AND t.typlen = -1 THEN 'ARRAY' "
        "ELSE format_type(t.oid, NULL) END, '|') FROM pg_type t JOIN pg_namespace n "
        "ON n.oid = t.typnamespace WHERE n.nspname = 'pg_catalog' AND t.typtype IN ('b','r','m')");
    std::set<std::string> listed = upperNames(sqlTypes);
    std::vector<std::string> reported = splitList(names);
    // The lower bound keeps an empty or failed query from passing with no names to check.
    EXPECT_GT(reported.size(), 60u);
    for (const std::string& name : reported)
        EXPECT_TRUE(listed.count(quillet::generator::upperAscii(name))) << name;
}

// Needs a MariaDB backend. It creates one column of each type and reads back the distinct
// DATA_TYPE names that information_schema reports for them.
TEST_F(TypeFilesTest, EveryMariaDBColumnTypeIsListed) {
    std::unique_ptr<Backend> db;
    QUILLET_REQUIRE_BACKEND(db, BackendKind::MariaDB);
    db->exec(
        "CREATE TABLE all_types (a TINYINT, b SMALLINT, c MEDIUMINT, d INT, e BIGINT, "
        "f DECIMAL(5,2), g FLOAT, h DOUBLE, i BIT(3), j DATE, k DATETIME, l TIMESTAMP, m TIME, "
        "n YEAR, o CHAR(3), p VARCHAR(5), q BINARY(3), r VARBINARY(4), s TINYBLOB, t BLOB, "
        "u MEDIUMBLOB, v LONGBLOB, w TINYTEXT, x TEXT, y MEDIUMTEXT, z LONGTEXT, "
        "aa ENUM('a'), ab SET('a'), ac JSON, ad GEOMETRY, ae POINT, af LINESTRING, ag POLYGON, "
        "ah MULTIPOINT, ai MULTILINESTRING, aj MULTIPOLYGON, ak GEOMETRYCOLLECTION, "
        "al INET6, am UUID, an BOOLEAN, ao SERIAL, ap REAL, aq NUMERIC(4), "
        "ar DOUBLE PRECISION, as_ NCHAR(3), at_ NVARCHAR(3), au INT UNSIGNED)");
    std::string names = db->queryValue(
        "SELECT GROUP_CONCAT(DISTINCT DATA_TYPE SEPARATOR '|') FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'all_types'");
    std::set<std::string> listed = upperNames(sqlTypes);
    std::vector<std::string> reported = splitList(names);
    // The lower bound makes sure the table was created and reported, rather than passing on an
    // empty list.
    EXPECT_GT(reported.size(), 35u);
    for (const std::string& name : reported)
        EXPECT_TRUE(listed.count(quillet::generator::upperAscii(name))) << name;
}

}  // namespace
