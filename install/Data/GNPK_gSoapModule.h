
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

// The rows of {{__TABLE_NAME__}}: every row, or count rows from row start on (0-based) when they
// are given. The server may cap how many rows one answer holds.
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}List(int *start, int *count, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}ListResponse &response);
<KEY_ONLY>
struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response {
  struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row;
};

// The row of {{__TABLE_NAME__}} whose primary key equals the key elements; no row when none does.
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}({{__WS_KEY_PARAMS__}}, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response &response);
</KEY_ONLY>
<TABLE_ONLY>
struct {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}Response {
  struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row;
};

// Adds row to {{__TABLE_NAME__}}; answers the row as stored. The server numbers its identity
// columns itself; a member left out stores NULL. A text longer than its column or a date whose
// valid is neither 1 nor -1 is refused with a SOAP fault.
int {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}(struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}Response &response);
<KEY_ONLY>
struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response {
  int count;
};

// Writes row over the row of {{__TABLE_NAME__}} whose primary key equals the key elements;
// answers 1, or 0 when no row has that key. A member left out stores NULL. A value the row cannot
// take is refused with a SOAP fault and changes nothing.
int {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}({{__WS_KEY_PARAMS__}}, struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response &response);

struct {{__WS_NAMESPACE__}}__Delete{{__MODULE_NAME__}}Response {
  int count;
};

// Deletes the row of {{__TABLE_NAME__}} whose primary key equals the key elements; answers 1, or
// 0 when no row has that key.
int {{__WS_NAMESPACE__}}__Delete{{__MODULE_NAME__}}({{__WS_KEY_PARAMS__}}, struct {{__WS_NAMESPACE__}}__Delete{{__MODULE_NAME__}}Response &response);
</KEY_ONLY>
</TABLE_ONLY>
