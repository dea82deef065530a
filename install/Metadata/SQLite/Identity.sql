SELECT m.name AS TABLE_NAME, p.name AS COLUMN_NAME
FROM pragma_table_list AS m JOIN pragma_table_info(m.name, m.schema) AS p
WHERE m.schema = '{{__DB_NAME__}}' AND m.type = 'table' AND m.wr = 0
  AND p.pk = 1 AND upper(p.type) = 'INTEGER'
  AND (SELECT count(*) FROM pragma_table_info(m.name, m.schema) AS q WHERE q.pk > 0) = 1
ORDER BY m.name
