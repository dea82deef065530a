// The columns view's rows and its CSV lines, on the sample database.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppErrors.h"
#include "ColumnsViewModel.h"
#include "UiTestSupport.h"

namespace quillet::test {
namespace {

using ui::ColumnRow;
using ui::ColumnsViewModel;

// One row as text: image, check box, name, then the five cells.
std::string rowText(const ColumnRow& row) {
    // Image index first, then [x] or [ ] for the check box, then the name. For the sample's key
    // column this gives "6 [x] id", and the loop below then adds " | integer | 0 |  | 4 | int".
    std::string text =
        std::to_string(row.imageIndex) + (row.checked ? " [x] " : " [ ] ") + row.text;
    // Each cell is preceded by " | ". An empty cell therefore shows as two spaces between bars, as
    // in the expected "|  |".
    for (const std::string& cell : row.cells)
        text += " | " + cell;
    return text;
}

// Renders the rows in the view's own order, so comparing with an expected list checks the order as
// well as the content.
std::vector<std::string> rowTexts(const ColumnsViewModel& view) {
    std::vector<std::string> texts;
    for (const ColumnRow& row : view.rows())
        texts.push_back(rowText(row));
    return texts;
}

// Holds the rows the view should list and the exact text the CSV save should write, each line
// ending in CR LF.
struct Expected {
    std::vector<std::string> rows;
    std::string csv;
};

// The sample's products table as each server reports it, through the tests' type list.
Expected productsOn(BackendKind kind) {
    // Each server names and sizes the same columns its own way. SQLite keeps the declared names,
    // PostgreSQL reports "character varying" and "bytea", and MariaDB reports "int", "double",
    // "tinyint" and a longblob of length 2147483647 in both the list and the file.
    switch (kind) {
        // On every server a length of 0 in the list is written as 4 in the file, and any other
        // length is written as it stands. For example, price is 10 on SQLite and 0 elsewhere, so
        // it goes out as 10 and 4.
        case BackendKind::SQLite:
            return {{
                        "6 [x] id | integer | 0 |  | 4 | int",
                        "5 [x] code | varchar | 12 |  | 12 | char[13]",
                        "5 [x] name | varchar | 80 |  | 12 | char[81]",
                        "5 [x] description | varchar | 1000 |  | 12 | char[1001]",
                        "5 [x] barcode | bigint | 0 |  | -5 | int",
                        "5 [x] price | decimal | 10 |  | 3 | float",
                        "5 [x] weight_kg | real | 0 |  | 7 | float",
                        "5 [x] stock | integer | 0 |  | 4 | int",
                        "5 [x] discontinued | boolean | 0 |  | -7 | bool",
                        "5 [ ] picture | blob | 0 | BLOB | -4 | ",
                        "5 [ ] location | point | 0 | Unsupported | -99 | ",
                    },
                    "Field,Data Type,Length,Comments\r\n"
                    "id,integer,4,\r\n"
                    "code,varchar,12,\r\n"
                    "name,varchar,80,\r\n"
                    "description,varchar,1000,\r\n"
                    "barcode,bigint,4,\r\n"
                    "price,decimal,10,\r\n"
                    "weight_kg,real,4,\r\n"
                    "stock,integer,4,\r\n"
                    "discontinued,boolean,4,\r\n"
                    "picture,blob,4,BLOB\r\n"
                    "location,point,4,Unsupported\r\n"};
        case BackendKind::PostgreSQL:
            return {{
                        "6 [x] id | integer | 0 |  | 4 | int",
                        "5 [x] code | character varying | 12 |  | 12 | char[13]",
                        "5 [x] name | character varying | 80 |  | 12 | char[81]",
                        "5 [x] description | character varying | 1000 |  | 12 | char[1001]",
                        "5 [x] barcode | bigint | 0 |  | -5 | int",
                        "5 [x] price | numeric | 0 |  | 3 | float",
                        "5 [x] weight_kg | real | 0 |  | 7 | float",
                        "5 [x] stock | integer | 0 |  | 4 | int",
                        "5 [x] discontinued | boolean | 0 |  | -7 | bool",
                        "5 [ ] picture | bytea | 0 | BLOB | -4 | ",
                        "5 [ ] location | point | 0 | Unsupported | -99 | ",
                    },
                    "Field,Data Type,Length,Comments\r\n"
                    "id,integer,4,\r\n"
                    "code,character varying,12,\r\n"
                    "name,character varying,80,\r\n"
                    "description,character varying,1000,\r\n"
                    "barcode,bigint,4,\r\n"
                    "price,numeric,4,\r\n"
                    "weight_kg,real,4,\r\n"
                    "stock,integer,4,\r\n"
                    "discontinued,boolean,4,\r\n"
                    "picture,bytea,4,BLOB\r\n"
                    "location,point,4,Unsupported\r\n"};
        case BackendKind::MariaDB:
            return {{
                        "6 [x] id | int | 0 |  | 4 | int",
                        "5 [x] code | varchar | 12 |  | 12 | char[13]",
                        "5 [x] name | varchar | 80 |  | 12 | char[81]",
                        "5 [x] description | varchar | 1000 |  | 12 | char[1001]",
                        "5 [x] barcode | bigint | 0 |  | -5 | int",
                        "5 [x] price | decimal | 0 |  | 3 | float",
                        "5 [x] weight_kg | double | 0 |  | 8 | float",
                        "5 [x] stock | int | 0 |  | 4 | int",
                        "5 [x] discontinued | tinyint | 0 |  | -6 | int",
                        "5 [ ] picture | longblob | 2147483647 | BLOB | -4 | ",
                        "5 [ ] location | point | 0 | Unsupported | -99 | ",
                    },
                    "Field,Data Type,Length,Comments\r\n"
                    "id,int,4,\r\n"
                    "code,varchar,12,\r\n"
                    "name,varchar,80,\r\n"
                    "description,varchar,1000,\r\n"
                    "barcode,bigint,4,\r\n"
                    "price,decimal,4,\r\n"
                    "weight_kg,double,4,\r\n"
                    "stock,int,4,\r\n"
                    "discontinued,tinyint,4,\r\n"
                    "picture,longblob,2147483647,BLOB\r\n"
                    "location,point,4,Unsupported\r\n"};
    }
    // Reached only for a kind that none of the cases returns for. The empty rows and CSV then fail
    // every comparison in the caller.
    return {};
}

// Answers every save request with the path it was built with and records each proposed path in
// order. An empty answer is how a test makes the dialog count as cancelled.
class RecordingChooser : public ui::SaveFileChooser {
public:
    explicit RecordingChooser(std::string answer) : m_answer(std::move(answer)) {}
    std::string chooseSaveFile(const std::string& proposedPath) override {
        proposals.push_back(proposedPath);
        return m_answer;
    }
    std::vector<std::string> proposals;

private:
    std::string m_answer;
};

class ColumnsView : public ::testing::TestWithParam<BackendKind> {
protected:
    // Runs once for each of the three servers. It loads the sample schema, opens a login session
    // on it and requires the login to succeed, which logIn signals by returning an empty string.
    void SetUp() override {
        QUILLET_REQUIRE_BACKEND(backend, GetParam());
        backend->exec(sampleScript(GetParam()));
        session = std::make_unique<LoginSession>(*backend);
        ASSERT_EQ(logIn(*session), "");
    }
    // Declared before the backend and session, so it is built first and destroyed last. The tests
    // delete files under it and expect the view to fail when it next reads them.
    ProgramFolderCopy folder;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<LoginSession> session;
};

TEST_P(ColumnsView, RowsAndCsvOfTheSampleProducts) {
    // The view lists columns through the session's data module.
    ColumnsViewModel view(session->dm);
    view.ShowColumns(backend->databaseName(), "products");
    const Expected expected = productsOn(GetParam());
    EXPECT_EQ(rowTexts(view), expected.rows);

    // saved into a file of the user's choice; the save dialog proposes the table's name
    TempDir home;
    // getenv returns null when HOME is unset, and building a std::string from null is undefined.
    // That case is therefore kept as an empty string.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Points HOME at the temporary folder, which is where the dialog's first proposal is expected
    // to be.
    setenv("HOME", home.path().c_str(), 1);
    const fs::path target = home / "products export.csv";
    RecordingChooser chooser(target.string());
    view.SaveasCSV1Click(chooser);
    // HOME is put back right after the save, so the later cancelled save runs under the real HOME.
    // Its proposal still naming the temporary folder shows the folder comes from the last save,
    // not from HOME.
    setenv("HOME", oldHome.c_str(), 1);
    // The proposal is the table name plus .csv in HOME. The file itself goes wherever the chooser
    // answered, here a name containing a blank.
    EXPECT_EQ(chooser.proposals, std::vector<std::string>{(home / "products.csv").string()});
    EXPECT_EQ(fileText(target), expected.csv);

    // the list keeps its lengths (the file says 4 for 0); saving again writes the same
    EXPECT_EQ(rowTexts(view), expected.rows);
    // Filling the file first checks that the save replaces its content rather than appending to
    // it.
    writeFile(target, "old content that is replaced");
    // Saves straight to a path, with no dialog involved.
    view.saveAsCsv(target.string());
    EXPECT_EQ(fileText(target), expected.csv);

    // a cancelled save dialog writes nothing; the dialog opens in the folder used last
    RecordingChooser cancelled("");
    // The chooser is asked exactly once, and the proposal matches the earlier one even though HOME
    // has been restored.
    view.SaveasCSV1Click(cancelled);
    EXPECT_EQ(cancelled.proposals, std::vector<std::string>{(home / "products.csv").string()});

    // Clear empties the rows, but csvLines still yields the header line, so an empty view exports
    // one line.
    view.Clear();
    EXPECT_EQ(view.rows().size(), 0u);
    EXPECT_EQ(view.csvLines(), std::vector<std::string>{"Field,Data Type,Length,Comments"});
}

// Every step calls ShowColumns on the same view object, so each one starts from the rows the
// previous step left.
TEST_P(ColumnsView, ViewsAndUnknownTablesAndAMissingTypeList) {
    ColumnsViewModel view(session->dm);
    view.ShowColumns(backend->databaseName(), "product_list");
    // The product_list view has four columns. Its first row is id, like the table's key, yet it
    // carries image 5 rather than 6.
    EXPECT_EQ(view.rows().size(), 4u);
    EXPECT_EQ(view.rows()[0].text, "id");
    EXPECT_EQ(view.rows()[0].imageIndex, 5);  // a view has no identity column

    // A table that does not exist is not an error; the rows simply become empty.
    view.ShowColumns(backend->databaseName(), "no_such_table");
    EXPECT_EQ(view.rows().size(), 0u);

    view.ShowColumns(backend->databaseName(), "customers");
    ASSERT_EQ(view.rows().size(), 8u);
    // The type list is read again on this later call and not only on the first one. Removing it
    // after customers was listed makes the orders call fail.
    fs::remove(folder / "Data" / "GNPK_Types.txt");
    EXPECT_THROW(view.ShowColumns(backend->databaseName(), "orders"), EFOpenError);
    // After the throw the view still holds the eight rows of customers, so a failed ShowColumns
    // leaves the previous listing in place.
    EXPECT_EQ(view.rows().size(), 8u);
    EXPECT_EQ(view.rows()[0].text, "id");
}

INSTANTIATE_TEST_SUITE_P(Backends, ColumnsView,
                         ::testing::Values(BackendKind::SQLite, BackendKind::PostgreSQL,
                                           BackendKind::MariaDB),
                         [](const auto& paramInfo) { return backendName(paramInfo.param); });

// Runs on SQLite alone, with declared types the sample lacks: a sized UNIQUEIDENTIFIER and
// TIMESTAMP, a type missing from the list, and a name containing a comma.
TEST(ColumnsViewTypes, IdentifierTimestampUnknownAndNotANumberTypes) {
    ProgramFolderCopy folder;
    std::unique_ptr<Backend> backend = Backend::create(BackendKind::SQLite);
    backend->exec(
        "CREATE TABLE gadgets (id INTEGER PRIMARY KEY, guid UNIQUEIDENTIFIER(16), "
        "made TIMESTAMP(3), born DATE, odd WEIRDTYPE(7), \"Mixed,Name\" CHAR(3), empty INT)");
    LoginSession session(*backend);
    ASSERT_EQ(logIn(session), "");
    ColumnsViewModel view(session.dm);
    // SQLite names its only schema main.
    view.ShowColumns("main", "gadgets");
    // Declared lengths follow the declaration, and character declarations get one more. CHAR(3)
    // shows 3 and char[4], and WEIRDTYPE(7) shows 7 and char[8]. Where no length is declared the
    // list shows 0, so born gets char[1].
    EXPECT_EQ(rowTexts(view), (std::vector<std::string>{
                                  "6 [x] id | integer | 0 |  | 4 | int",
                                  // the data module gives 64 and 8 whatever the server says
                                  "5 [x] guid | uniqueidentifier | 64 |  | 1 | char[65]",
                                  "5 [x] made | timestamp | 8 |  | 93 | kt4_date_t",
                                  // a code that is not a number: shown, and declared as characters
                                  "5 [x] born | date | 0 |  | ninety-three | char[1]",
                                  // a type missing from the list
                                  "5 [x] odd | weirdtype | 7 |  |  | char[8]",
                                  "5 [x] Mixed,Name | char | 3 |  | 1 | char[4]",
                                  "5 [x] empty | int | 0 |  | 4 | int",
                              }));
    // fields are not quoted: a comma in a name goes out as it is
    EXPECT_EQ(view.csvLines(), (std::vector<std::string>{
                                   "Field,Data Type,Length,Comments",
                                   "id,integer,4,",
                                   "guid,uniqueidentifier,64,",
                                   "made,timestamp,8,",
                                   "born,date,4,",
                                   "odd,weirdtype,7,",
                                   "Mixed,Name,char,3,",
                                   "empty,int,4,",
                               }));

    // Saving into a folder that does not exist throws EWriteError.
    EXPECT_THROW(view.saveAsCsv((folder / "no-such-folder" / "x.csv").string()), EWriteError);
}

// CTypeName turns a type code and a length into the declaration shown in the last cell. Character
// codes get the length plus one, so 10 gives char[11]. Number codes give int, float or bool, and
// codes such as 0 and 91 give an empty string.
TEST(ColumnsViewTypes, CTypeNameOfEveryCode) {
    struct Case {
        int code;
        const char* expected;
    } cases[] = {
        {1, "char[11]"}, {12, "char[11]"}, {-9, "char[11]"}, {-8, "char[11]"},   {2, "int"},
        {4, "int"},      {5, "int"},       {-6, "int"},      {-5, "int"},        {3, "float"},
        {6, "float"},    {7, "float"},     {8, "float"},     {93, "kt4_date_t"}, {-7, "bool"},
        {-1, ""},        {-4, ""},         {-10, ""},        {-99, ""},          {0, ""},
        {91, ""},
    };
    // Streaming the code into the failure message names the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(ColumnsViewModel::CTypeName(c.code, 10), c.expected) << c.code;
    // At the largest int length the result is still one more, 2147483648. That addition cannot be
    // carried out in int without overflow.
    EXPECT_EQ(ColumnsViewModel::CTypeName(1, 2147483647), "char[2147483648]");
}

}  // namespace
}  // namespace quillet::test
