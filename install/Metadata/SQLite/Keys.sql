SELECT m.name AS TABLE_NAME, p.name AS COLUMN_NAME, p.pk AS ORDINAL_POSITION
FROM pragma_table_list AS m JOIN pragma_table_info(m.name, m.schema) AS p
WHERE m.schema = '{{__DB_NAME__}}' AND m.type = 'table' AND p.pk > 0
ORDER BY m.name, p.pk
