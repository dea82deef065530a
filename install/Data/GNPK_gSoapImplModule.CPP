namespace {

/* The key column of {{__TABLE_NAME__}} for the operations by key: its first column. */
const char *key_column()
{
    return {{__CLASS_NAME__}}::ColumnName(0);
}

/* Whether the key column holds whole numbers (the integer kinds of the type map). */
bool numeric_key()
{
    switch ({{__CLASS_NAME__}}::ColumnType(0))
    {
    case 2: case 4: case 5: case -5: case -6:
        return true;
    default:
        return false;
    }
}

/* key as a whole number; false when it is not exactly one. */
bool parse_number(const char *key, int64_t *number)
{
    char *end = NULL;
    errno = 0;
    long long value = strtoll(key, &end, 10);
    if (errno != 0 || end == key || *end != '\0')
        return false;
    *number = (int64_t)value;
    return true;
}

/* Selects the rows whose key column equals key, bound as a whole number when the column is
   one and as text otherwise. SOAP_OK or the fault. */
int select_by_key({{__CLASS_NAME__}} &table, struct soap *soap, const char *key)
{
    if (key == NULL || key_column() == NULL)
        return soap_sender_fault(soap, "A key is required", NULL);
    long selected;
    if (numeric_key())
    {
        int64_t number;
        if (!parse_number(key, &number))
            return soap_sender_fault(soap, "The key is not a whole number", key);
        selected = table.SelectByKey(key_column(), number);
    }
    else
        selected = table.SelectByKey(key_column(), key);
    if (selected < 0)
        return database_fault(soap, "The service cannot read {{__TABLE_NAME__}}", table.GetError());
    return SOAP_OK;
}

/* The rows as the service answers them. Their strings point into a copy of the records that
   lives as long as the answer (soap_malloc), not into the table object. */
{{__WS_NAMESPACE__}}__{{__WS_ARRAY_CLASSNAME__}} *service_rows(struct soap *soap, const {{__RECORD_STRUCTURE_NAME__}} *records, long count)
{
    {{__WS_NAMESPACE__}}__{{__WS_ARRAY_CLASSNAME__}} *result = soap_new_{{__WS_NAMESPACE__}}__{{__WS_ARRAY_CLASSNAME__}}(soap);
    result->__size = 0;
    result->__ptr = NULL;
    if (count <= 0)
        return result;
    {{__RECORD_STRUCTURE_NAME__}} *rec_ptr = ({{__RECORD_STRUCTURE_NAME__}} *)soap_malloc(soap, sizeof({{__RECORD_STRUCTURE_NAME__}}) * (size_t)count);
    memcpy(rec_ptr, records, sizeof({{__RECORD_STRUCTURE_NAME__}}) * (size_t)count);
    result->__ptr = soap_new_{{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}}(soap, (int)count);
    result->__size = (int)count;
    for (long j = 0; j < count; j++)
    {
    {{__WS_COPY_STRUCT_MEMBERS__}}
    }
    return result;
}
<TABLE_ONLY>
/* A row from a client into a library record. Throws ws_value_too_long when a string does not
   fit its column. */
void record_of_row(const struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *m_RecPtr, {{__RECORD_STRUCTURE_NAME__}} &rec_ptr)
{
    memset(&rec_ptr, 0, sizeof(rec_ptr));
  {{__WS_COPY_STRUCT_MEMBERS2__}}
}
</TABLE_ONLY>
}  // namespace

/* Every row of {{__TABLE_NAME__}}. */
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}List(struct soap *soap, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}ListResponse &response)
{
    kt4_connection_t connection;
    if (!service_connection(soap, &connection))
        return soap->error;
    {{__CLASS_NAME__}} table(&connection);
    if (connect_table(table, soap) != SOAP_OK)
        return soap->error;
    long count = table.GetRecordSet(0, -1);
    if (count < 0)
        return database_fault(soap, "The service cannot read {{__TABLE_NAME__}}", table.GetError());
    response.rows = service_rows(soap, table.RecordSet(), count);
    return SOAP_OK;
}

/* The row of {{__TABLE_NAME__}} whose key column equals key; no row when there is none. */
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}(struct soap *soap, char *key, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response &response)
{
    response.row = NULL;
    kt4_connection_t connection;
    if (!service_connection(soap, &connection))
        return soap->error;
    {{__CLASS_NAME__}} table(&connection);
    if (connect_table(table, soap) != SOAP_OK || select_by_key(table, soap, key) != SOAP_OK)
        return soap->error;
    {{__RECORD_STRUCTURE_NAME__}} record;
    memset(&record, 0, sizeof(record));
    long fetched = table.FetchNext(&record);
    if (fetched < 0)
        return database_fault(soap, "The service cannot read {{__TABLE_NAME__}}", table.GetError());
    if (fetched > 0)
        response.row = &service_rows(soap, &record, 1)->__ptr[0];
    return SOAP_OK;
}
<TABLE_ONLY>
/* Adds row to {{__TABLE_NAME__}} and answers the row as stored (with the number the server gave
   its identity column). A string longer than its column is refused with a fault. */
int {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}(struct soap *soap, struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Insert{{__MODULE_NAME__}}Response &response)
{
    response.row = NULL;
    if (row == NULL)
        return soap_sender_fault(soap, "A row is required", NULL);
    {{__RECORD_STRUCTURE_NAME__}} record;
    try
    {
        record_of_row(row, record);
    }
    catch (const ws_value_too_long &error)
    {
        return soap_sender_fault(soap, "The row does not fit {{__TABLE_NAME__}}", error.what());
    }
    kt4_connection_t connection;
    if (!service_connection(soap, &connection))
        return soap->error;
    {{__CLASS_NAME__}} table(&connection);
    if (connect_table(table, soap) != SOAP_OK)
        return soap->error;
    if (table.Insert(&record) < 0)
        return database_fault(soap, "The service cannot insert into {{__TABLE_NAME__}}", table.GetError());
    response.row = &service_rows(soap, &record, 1)->__ptr[0];
    return SOAP_OK;
}

/* Writes row over the rows of {{__TABLE_NAME__}} whose key column equals key and answers how
   many changed. A string longer than its column is refused with a fault and changes nothing. */
int {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}(struct soap *soap, char *key, struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response &response)
{
    response.count = 0;
    if (row == NULL || key == NULL)
        return soap_sender_fault(soap, "A key and a row are required", NULL);
    {{__RECORD_STRUCTURE_NAME__}} record;
    try
    {
        record_of_row(row, record);
    }
    catch (const ws_value_too_long &error)
    {
        return soap_sender_fault(soap, "The row does not fit {{__TABLE_NAME__}}", error.what());
    }
    kt4_connection_t connection;
    if (!service_connection(soap, &connection))
        return soap->error;
    {{__CLASS_NAME__}} table(&connection);
    if (connect_table(table, soap) != SOAP_OK)
        return soap->error;
    long changed;
    if (numeric_key())
    {
        int64_t number;
        if (!parse_number(key, &number))
            return soap_sender_fault(soap, "The key is not a whole number", key);
        changed = table.Update(&record, key_column(), number);
    }
    else
        changed = table.Update(&record, key_column(), key);
    if (changed < 0)
        return database_fault(soap, "The service cannot update {{__TABLE_NAME__}}", table.GetError());
    response.count = (int)changed;
    return SOAP_OK;
}
</TABLE_ONLY>
