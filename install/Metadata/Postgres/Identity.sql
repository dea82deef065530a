SELECT a.attname AS COLUMN_NAME
FROM pg_catalog.pg_attribute a
WHERE a.attrelid = pg_catalog.to_regclass(pg_catalog.quote_ident('{{__TABLE_NAME__}}'))
  AND a.attnum > 0 AND NOT a.attisdropped
  AND pg_catalog.pg_get_serial_sequence(pg_catalog.quote_ident('{{__TABLE_NAME__}}'), a.attname) IS NOT NULL
ORDER BY a.attnum
