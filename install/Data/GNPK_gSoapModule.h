// {{__TABLE_NAME__}}: one row, all rows, the operations on them
struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} {{{__WS_STRUCT_DEF__}}};

class {{__WS_NAMESPACE__}}__{{__WS_ARRAY_CLASSNAME__}} {
public:
  struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *__ptr;
  int __size;
};

struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}ListResponse {
  {{__WS_NAMESPACE__}}__{{__WS_ARRAY_CLASSNAME__}} *rows;
};

struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response {
  struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row;
};

// Every row of {{__TABLE_NAME__}}.
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}List(struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}ListResponse &response);

// The row of {{__TABLE_NAME__}} whose key (its first column) equals key; no row when none does.
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}(char *key, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response &response);
<TABLE_ONLY>
struct {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}Response {
  struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row;
};

// Adds row to {{__TABLE_NAME__}}; answers the row as stored. The server numbers the identity
// column itself; a text member left out is stored empty; a date with valid 0 stores the current
// date and time. A text longer than its column is refused with a SOAP fault.
int {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}(struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}Response &response);

struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response {
  int count;
};

// Writes row over the rows of {{__TABLE_NAME__}} whose key equals key; answers how many changed.
// A text longer than its column is refused with a SOAP fault and changes nothing.
int {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}(char *key, struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response &response);
</TABLE_ONLY>
