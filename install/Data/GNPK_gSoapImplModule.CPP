namespace {

/* The rows as the service answers them. Their values live in a copy of the records that lasts
   as long as the answer (soap_malloc), not in the table object; a NULL is an absent element. */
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
/* A row from a client into a library record: an absent member is NULL. Throws ws_bad_value for a
   value the row cannot take. */
void record_of_row(const struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *m_RecPtr, {{__RECORD_STRUCTURE_NAME__}} &rec_ptr)
{
    memset(&rec_ptr, 0, sizeof(rec_ptr));
  {{__WS_COPY_STRUCT_MEMBERS2__}}
}
</TABLE_ONLY>
<KEY_ONLY>
/* The key elements of a request into the key members of a library record: SOAP_OK, or the Client
   fault for a missing element or a value the key cannot take. */
int key_of_elements(struct soap *soap, {{__RECORD_STRUCTURE_NAME__}} &key, {{__WS_KEY_ARGUMENTS__}})
{
    memset(&key, 0, sizeof(key));
    try
    {
        {{__WS_KEY_TO_RECORD__}}
    }
    catch (const ws_bad_value &error)
    {
        return value_fault(soap, "The request does not fit {{__TABLE_NAME_LITERAL__}}", error);
    }
    return SOAP_OK;
}
</KEY_ONLY>

}  // namespace

/* The rows of {{__TABLE_NAME__}}: every row, or count rows from row start on; never more than
   the server's row cap (QUILLET_ROW_CAP). */
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}List(struct soap *soap, int *start, int *count, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}ListResponse &response)
{
    response.rows = NULL;
    if ((start != NULL && *start < 0) || (count != NULL && *count < 0))
        return soap_sender_fault(soap, "start and count cannot be negative", NULL);
    service_table<{{__CLASS_NAME__}}> opened;
    if (!open_table(soap, opened))
        return soap->error;
    {{__CLASS_NAME__}} &table = *opened.table;
    // the server's row cap, when one is set, bounds every list
    long wanted = count != NULL ? *count : -1;
    const long cap = ws_row_cap();
    if (cap > 0 && (wanted < 0 || wanted > cap))
        wanted = cap;
    long read = table.GetRecordSet(start != NULL ? *start : 0, wanted);
    if (read < 0)
        return ws_database_fault(soap, "The service cannot read {{__TABLE_NAME_LITERAL__}}", table.GetError());
    response.rows = service_rows(soap, table.RecordSet(), read);
    return SOAP_OK;
}
<KEY_ONLY>
/* The row of {{__TABLE_NAME__}} whose primary key equals the key elements; no row when there is
   none. */
int {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}(struct soap *soap, {{__WS_KEY_ARGUMENTS__}}, struct {{__WS_NAMESPACE__}}__Get{{__MODULE_NAME__}}Response &response)
{
    response.row = NULL;
    {{__RECORD_STRUCTURE_NAME__}} key;
    if (key_of_elements(soap, key, {{__WS_KEY_NAMES__}}) != SOAP_OK)
        return soap->error;
    service_table<{{__CLASS_NAME__}}> opened;
    if (!open_table(soap, opened))
        return soap->error;
    {{__CLASS_NAME__}} &table = *opened.table;
    if (table.SelectByPrimaryKey(&key) < 0)
        return ws_database_fault(soap, "The service cannot read {{__TABLE_NAME_LITERAL__}}", table.GetError());
    {{__RECORD_STRUCTURE_NAME__}} record;
    memset(&record, 0, sizeof(record));
    long fetched = table.FetchNext(&record);
    if (fetched < 0)
        return ws_database_fault(soap, "The service cannot read {{__TABLE_NAME_LITERAL__}}", table.GetError());
    if (fetched > 0)
        response.row = &service_rows(soap, &record, 1)->__ptr[0];
    return SOAP_OK;
}
</KEY_ONLY>
<TABLE_ONLY>
/* Adds row to {{__TABLE_NAME__}} and answers the row as stored (with the numbers the server gave
   its identity columns). A value the row cannot take is refused with a fault. */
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
    catch (const ws_bad_value &error)
    {
        return value_fault(soap, "The request does not fit {{__TABLE_NAME_LITERAL__}}", error);
    }
    service_table<{{__CLASS_NAME__}}> opened;
    if (!open_table(soap, opened))
        return soap->error;
    {{__CLASS_NAME__}} &table = *opened.table;
    if (table.Insert(&record) < 0)
        return ws_database_fault(soap, "The service cannot insert into {{__TABLE_NAME_LITERAL__}}", table.GetError());
    response.row = &service_rows(soap, &record, 1)->__ptr[0];
    return SOAP_OK;
}
<KEY_ONLY>
/* Writes row over the row of {{__TABLE_NAME__}} whose primary key equals the key elements and
   answers how many changed (1, or 0 when no row has that key). A value the row cannot take is
   refused with a fault and changes nothing. */
int {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}(struct soap *soap, {{__WS_KEY_ARGUMENTS__}}, struct {{__WS_NAMESPACE__}}__{{__WS_STRUCT_NAME__}} *row, struct {{__WS_NAMESPACE__}}__Update{{__MODULE_NAME__}}Response &response)
{
    response.count = 0;
    if (row == NULL)
        return soap_sender_fault(soap, "A row is required", NULL);
    {{__RECORD_STRUCTURE_NAME__}} record;
    {{__RECORD_STRUCTURE_NAME__}} key;
    if (key_of_elements(soap, key, {{__WS_KEY_NAMES__}}) != SOAP_OK)
        return soap->error;
    try
    {
        record_of_row(row, record);
    }
    catch (const ws_bad_value &error)
    {
        return value_fault(soap, "The request does not fit {{__TABLE_NAME_LITERAL__}}", error);
    }
    service_table<{{__CLASS_NAME__}}> opened;
    if (!open_table(soap, opened))
        return soap->error;
    {{__CLASS_NAME__}} &table = *opened.table;
    long changed = table.UpdateByPrimaryKey(&record, &key);
    if (changed < 0)
        return ws_database_fault(soap, "The service cannot update {{__TABLE_NAME_LITERAL__}}", table.GetError());
    response.count = (int)changed;
    return SOAP_OK;
}

/* Deletes the row of {{__TABLE_NAME__}} whose primary key equals the key elements and answers how
   many went (1, or 0 when no row has that key). */
int {{__WS_NAMESPACE__}}__Delete{{__MODULE_NAME__}}(struct soap *soap, {{__WS_KEY_ARGUMENTS__}}, struct {{__WS_NAMESPACE__}}__Delete{{__MODULE_NAME__}}Response &response)
{
    response.count = 0;
    {{__RECORD_STRUCTURE_NAME__}} key;
    if (key_of_elements(soap, key, {{__WS_KEY_NAMES__}}) != SOAP_OK)
        return soap->error;
    service_table<{{__CLASS_NAME__}}> opened;
    if (!open_table(soap, opened))
        return soap->error;
    {{__CLASS_NAME__}} &table = *opened.table;
    long deleted = table.DeleteByPrimaryKey(&key);
    if (deleted < 0)
        return ws_database_fault(soap, "The service cannot delete from {{__TABLE_NAME_LITERAL__}}", table.GetError());
    response.count = (int)deleted;
    return SOAP_OK;
}
</KEY_ONLY>
</TABLE_ONLY>
