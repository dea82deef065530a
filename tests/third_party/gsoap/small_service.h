// A small document/literal service in the shape of a generated one: two tables (a list, a read by
// key, an insert and an update each, with their response structs), a view (a list and a read), a
// date type, an array class per entry, and a class used only as a fault's detail.

// gsoap ns1 service name:      SmallService
// gsoap ns1 service style:     document
// gsoap ns1 service encoding:  literal
// gsoap ns1 service namespace: urn:SmallService
// gsoap ns1 service location:  http://localhost:8080
// gsoap ns1 schema namespace:  urn:SmallService
// gsoap ns1 schema form:       qualified

class ns1__date_t {
public:
    int year;
    int month;
    int day;
    int valid;
};

class ns1__RefusedRow {
public:
    char* column;
    int length;
};

struct SOAP_ENV__Detail {
    ns1__RefusedRow* refused;
};

struct ns1__customers_t {
    int id;
    char* sz_name;
    ns1__date_t since;
    double balance;
};

class ns1__customersArray {
public:
    struct ns1__customers_t* __ptr;
    int __size;
};

struct ns1__GetcustomersListResponse {
    ns1__customersArray* rows;
};
struct ns1__GetcustomersResponse {
    struct ns1__customers_t* row;
};
struct ns1__InsertcustomersResponse {
    struct ns1__customers_t* row;
};
struct ns1__UpdatecustomersResponse {
    int count;
};

int ns1__GetcustomersList(struct ns1__GetcustomersListResponse& response);
int ns1__Getcustomers(char* key, struct ns1__GetcustomersResponse& response);
int ns1__Insertcustomers(struct ns1__customers_t* row,
                         struct ns1__InsertcustomersResponse& response);
int ns1__Updatecustomers(char* key, struct ns1__customers_t* row,
                         struct ns1__UpdatecustomersResponse& response);

struct ns1__orders_t {
    int id;
    int customer;
    ns1__date_t placed;
    bool paid;
};

class ns1__ordersArray {
public:
    struct ns1__orders_t* __ptr;
    int __size;
};

struct ns1__GetordersListResponse {
    ns1__ordersArray* rows;
};
struct ns1__GetordersResponse {
    struct ns1__orders_t* row;
};
struct ns1__InsertordersResponse {
    struct ns1__orders_t* row;
};
struct ns1__UpdateordersResponse {
    int count;
};

int ns1__GetordersList(struct ns1__GetordersListResponse& response);
int ns1__Getorders(char* key, struct ns1__GetordersResponse& response);
int ns1__Insertorders(struct ns1__orders_t* row, struct ns1__InsertordersResponse& response);
int ns1__Updateorders(char* key, struct ns1__orders_t* row,
                      struct ns1__UpdateordersResponse& response);

struct ns1__product_list_t {
    char* sz_name;
    double price;
};

class ns1__product_listArray {
public:
    struct ns1__product_list_t* __ptr;
    int __size;
};

struct ns1__Getproduct_listListResponse {
    ns1__product_listArray* rows;
};
struct ns1__Getproduct_listResponse {
    struct ns1__product_list_t* row;
};

int ns1__Getproduct_listList(struct ns1__Getproduct_listListResponse& response);
int ns1__Getproduct_list(char* key, struct ns1__Getproduct_listResponse& response);

// a class answered as it is, without a response struct of its own
class ns1__Totals {
public:
    int orders;
    double amount;
};

int ns1__GetTotals(char* customer, ns1__Totals& totals);
