// Compiled by the end-to-end test against a generated project of the sample database: the
// classes of "customers" and "products" insert, read, update and delete rows on a real server.
//
//   RoundTrip <client code> <connection text> <user>      (password: QUILLET_PASSWORD)
//
// Prints one line per step; the test compares them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "customers.H"
#include "products.H"

namespace {

// Drives a generated customers class and a generated products class through insert, read, update
// and delete against a live server, printing one line per step for an outer test to compare. The
// connection block is filled from the command line and the environment and passed by pointer to
// both classes, so both use the same settings. Each customers step works on a row written by the
// step before: the id printed after Insert feeds the key lookups, the update and the delete. The
// two refused calls pass key-column text that contains SQL, and the products step checks that a
// column missing from the record survives an update.
void copy(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

// Any valid flag other than 1 prints as null. Year and month are printed as stored, with no 1900
// or 1 offset added, so tm_year 2025 and tm_mon 6 print as 2025-06-30.
std::string dateText(const kt4_date_t& date) {
    if (date.valid != 1)
        return "null";
    char text[32];
    const struct tm& t = date.date_time;
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year, t.tm_mon,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Looks for an exact, case-sensitive name among columnName(0) to columnName(count-1) and returns
// -1 when there is no match.
int columnOf(const char* name, int count, const char* (*columnName)(int)) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(columnName(i), name) == 0)
            return i;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: RoundTrip <client code> <connection text> <user>\n");
        return 2;
    }
    kt4_connection_t connection;
    // Zeroing first leaves every field that is not copied below as zero or empty text.
    std::memset(&connection, 0, sizeof connection);
    // copy goes through snprintf, so text longer than a field is cut to size-1 characters and
    // still ends with a zero byte.
    copy(connection.connect_string, sizeof connection.connect_string, argv[2]);
    copy(connection.user_name, sizeof connection.user_name, argv[3]);
    const char* password = std::getenv("QUILLET_PASSWORD");
    // With the variable unset, the password is empty text.
    copy(connection.password, sizeof connection.password, password ? password : "");
    // atoi gives 0 for a client code that is not numeric.
    connection.server_type = std::atoi(argv[1]);

    Ccustomers customers(&connection);
    if (customers.Connect() != KT4_OK) {
        std::printf("connect failed: %s\n", customers.GetError());
        return 1;
    }
    std::printf("identity %s\n", customers.IdentityColumn().c_str());

    // a value with quotes and SQL in it travels as a bound parameter
    customers_t row;
    // Zeroing clears every is_null flag, so only the flag set below sends NULL.
    std::memset(&row, 0, sizeof row);
    copy(row.sz_name, sizeof row.sz_name, "O'Hara \"x\"); delete from customers; --");
    copy(row.sz_country, sizeof row.sz_country, "NZ");
    row.f_credit_limit = 12.5;
    row.d_created_at.valid = 1;
    row.d_created_at.date_time.tm_year = 2025;
    row.d_created_at.date_time.tm_mon = 6;
    row.d_created_at.date_time.tm_mday = 30;
    row.d_created_at.date_time.tm_hour = 12;
    row.d_created_at.date_time.tm_min = 34;
    row.d_created_at.date_time.tm_sec = 56;
    row.is_null[2] = 1;  // email: NULL
    long inserted = customers.Insert(&row);
    // row.i_id is printed as it stands after Insert, and the steps below use that same value as
    // their key.
    std::printf("inserted %ld id %lld %s\n", inserted, static_cast<long long>(row.i_id),
                inserted < 0 ? customers.GetError() : "");

    // by the primary key, taken from a record
    customers_t key;
    std::memset(&key, 0, sizeof key);
    // Only the id is set, so this record carries the primary key and nothing else.
    key.i_id = row.i_id;
    customers_t byKey;
    std::memset(&byKey, 0, sizeof byKey);
    long selected = customers.SelectByPrimaryKey(&key);
    if (selected == KT4_OK)
        selected = customers.FetchNext(&byKey);
    std::printf("by key %ld %s email %s\n", selected, byKey.sz_name,
                byKey.is_null[2] ? "null" : byKey.sz_email);
    // The record from the key lookup is sent back whole, with only the country flag changed to
    // NULL.
    byKey.is_null[3] = 1;  // country: NULL
    std::printf("updated by key %ld\n", customers.UpdateByPrimaryKey(&byKey));

    customers_t back;
    long found = customers.SelectByKey("id", static_cast<int64_t>(row.i_id));
    // When the select fails, its status is printed in place of a fetch result.
    long fetched = found == KT4_OK ? customers.FetchNext(&back) : found;
    std::printf("read %ld %s|%s|%g|%s\n", fetched, back.sz_name,
                back.is_null[3] ? "null" : back.sz_country, back.f_credit_limit,
                dateText(back.d_created_at).c_str());

    copy(row.sz_name, sizeof row.sz_name, "Renamed");
    // With valid set to something other than 1, the date is not sent as a value; the read below
    // shows what the server kept.
    row.d_created_at.valid = -1;
    std::printf("updated %ld\n", customers.Update(&row, "id", static_cast<int64_t>(row.i_id)));
    customers.SelectByKey("id", static_cast<int64_t>(row.i_id));
    fetched = customers.FetchNext(&back);
    std::printf("read %ld %s|%s\n", fetched, back.sz_name, dateText(back.d_created_at).c_str());

    // a key column that is not one of the table's columns never reaches the server
    const long refused = customers.Update(&row, "id=id or 1=1 --", int64_t{1});
    std::printf("refused %ld %s\n", refused, customers.GetError());
    // The same refusal, here on Delete, with a key column that holds an OR clause.
    std::printf("refused %ld\n", customers.Delete("id or 1=1", int64_t{1}));

    // key still holds only the id, so this removes the inserted row; the fetch after it prints the
    // status for a missing row.
    std::printf("deleted %ld\n", customers.DeleteByPrimaryKey(&key));
    customers.SelectByKey("id", static_cast<int64_t>(row.i_id));
    std::printf("after delete %ld\n", customers.FetchNext(&back));
    // The status returned by GetRecordSet is printed as the row count line.
    std::printf("rows %ld\n", customers.GetRecordSet(0, -1));
    if (customers.RecordSetSize() > 0)
        std::printf("first %lld %s\n", static_cast<long long>(customers.RecordSet()[0].i_id),
                    customers.RecordSet()[0].sz_name);

    // an update keeps the columns the record cannot hold
    Cproducts products(&connection);
    products_t product;
    products.SelectByKey("id", int64_t{1});
    products.FetchNext(&product);
    copy(product.sz_name, sizeof product.sz_name, "Renamed pen");
    std::printf("products updated %ld\n", products.Update(&product, "id", int64_t{1}));
    products.SelectByKey("id", int64_t{1});
    products.FetchNext(&product);
    // picture is looked up by name through the class's column list because products_t has no field
    // for it.
    const int picture = columnOf("picture", Cproducts::ColumnCount(), Cproducts::ColumnName);
    std::printf("product %s picture %s\n", product.sz_name,
                products.IsNull(picture) ? "lost" : "kept");
    return 0;
}
