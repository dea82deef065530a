#!/usr/bin/env bash
# Measures the generator at scale (a measurement, not a test):
#  1. the generation run of a 1000-table database against its floor (bench_generation_run: the
#     ratio to the same catalogue read and the same bytes written in the same process);
#  2. the generator's peak memory: quillet-cli generating the 1000-table project, under
#     /usr/bin/time -v;
#  3. the build time of a 200-table generated library with Tools/quillet-make.
#   scripts/scale.sh            (BUILD_DIR=build by default; needs sqlite3 and /usr/bin/time)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bin=$BUILD_DIR/bin
cmake --build "$BUILD_DIR" --target quillet-cli bench_generation_run >/dev/null
work=$(mktemp -d /tmp/quillet-scale.XXXXXX)
trap 'rm -rf "$work"' EXIT

# N tables of 30 columns of the common types, as bench_generation_run makes them
make_database() {
  local tables=$1 file=$2
  python3 - "$tables" > "$work/schema.sql" <<'EOF'
import sys
types = ["VARCHAR(50)", "DATETIME", "BOOLEAN", "REAL", "DECIMAL(10,2)", "VARCHAR(255)", "TEXT",
         "SMALLINT", "BIGINT", "CHAR(10)", "NVARCHAR(100)", "DATE", "INTEGER", "BLOB", "TIME"]
print("BEGIN;")
for n in range(int(sys.argv[1])):
    columns = ", ".join("Field_%d %s" % (c, types[(c - 1) % len(types)]) for c in range(1, 30))
    print("CREATE TABLE Table_%d (Id INTEGER PRIMARY KEY, %s);" % (1000 + n, columns))
print("COMMIT;")
EOF
  sqlite3 -bail "$file" < "$work/schema.sql"
}

echo "=== generation run, 1000 tables: ratio to its floor ==="
"$BUILD_DIR/bench/bench_generation_run"

# An install folder beside the build's whose server batch writes a stand-in WSDL instead of
# running soapcpp2: gSOAP's compiler needs far longer than the generator on a thousand tables
# (over 15 CPU minutes), and its time and memory are not the generator's.
install=$work/install
mkdir -p "$install/Data"
cp "$bin/quillet-cli" "$install/"
for entry in "$bin"/lib* "$bin/Metadata" "$bin/Tools" "$bin/FixScripts"; do
  ln -s "$(realpath "$entry")" "$install/"
done
for entry in "$bin"/Data/*; do
  ln -s "$(realpath "$entry")" "$install/Data/"
done
rm "$install/Data/GNPK_GenSOAPServer_Template.bat"
printf '%s\n' '#!/bin/sh' "mkdir -p '{{__SOAP_SERVER_OUTPUT_FOLDER__}}'" \
  "echo '<definitions/>' > '{{__PROJECT_WSDL__}}'" > "$install/Data/GNPK_GenSOAPServer_Template.bat"

echo "=== quillet-cli generate, 1000 tables (no soapcpp2): time and peak memory ==="
make_database 1000 "$work/t1000.db"
export XDG_CONFIG_HOME=$work/config
/usr/bin/time -v "$install/quillet-cli" --address "$work/t1000.db" generate main --project Big \
    --output-folder "$work/out1000" --no-delphi >"$work/gen1000.log" 2>"$work/time1000.txt" || {
  cat "$work/gen1000.log" "$work/time1000.txt" >&2; exit 1; }
grep -E "Elapsed \(wall clock\)|Maximum resident set size" "$work/time1000.txt"

echo "=== a 200-table library built with Tools/quillet-make ==="
make_database 200 "$work/t200.db"
"$install/quillet-cli" --address "$work/t200.db" generate main --project Mid \
    --output-folder "$work/out200" --no-delphi >"$work/gen200.log"
start=$(date +%s)
"$bin/Tools/quillet-make" "$work/out200/Mid/Mid.DSW" /MAKE >/dev/null || {
  cat "$work/out200/Mid/Mid.log" >&2; exit 1; }
echo "build of the 200-table library: $(( $(date +%s) - start )) s on $(nproc) cores"
