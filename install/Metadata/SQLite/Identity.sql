SELECT name AS COLUMN_NAME
FROM pragma_table_info('{{__TABLE_NAME__}}', '{{__DB_NAME__}}')
WHERE pk = 1 AND upper(type) = 'INTEGER'
  AND (SELECT max(pk) FROM pragma_table_info('{{__TABLE_NAME__}}', '{{__DB_NAME__}}')) = 1
