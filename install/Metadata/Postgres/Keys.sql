SELECT c.relname AS TABLE_NAME, a.attname AS COLUMN_NAME, k.n AS ORDINAL_POSITION
FROM pg_catalog.pg_constraint x
     JOIN pg_catalog.pg_class c ON c.oid = x.conrelid
     CROSS JOIN LATERAL unnest(x.conkey) WITH ORDINALITY AS k(attnum, n)
     JOIN pg_catalog.pg_attribute a ON a.attrelid = x.conrelid AND a.attnum = k.attnum
WHERE x.contype = 'p' AND pg_catalog.pg_table_is_visible(c.oid)
  AND pg_catalog.current_database() = '{{__DB_NAME__}}'
ORDER BY c.relname, k.n
