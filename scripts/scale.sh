#!/usr/bin/env bash
# Measures the generator at scale (a measurement, not a test):
#  1. the generation run of a 1000-table database against its floor (bench_generation_run: the
#     ratio to the same catalogue read and the same bytes written in the same process);
#  2. the generator's own time and peak memory: quillet-cli generating the 1000-table project
#     without its web service, under /usr/bin/time -v;
#  3. the service compile of that project: its gSoap/soapcpp2 (the install folder's patched
#     compiler where it is built) on the 1000-table service header, as the server batch runs it;
#  4. the build of a 200-table project with Tools/quillet-make: the library, then the servers.
#   scripts/scale.sh            (BUILD_DIR=build by default; needs sqlite3 and /usr/bin/time;
#                                QUILLET_MAKE_OPTIONS goes to quillet-make)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bin=$BUILD_DIR/bin
cmake --build "$BUILD_DIR" --target quillet-cli bench_generation_run quillet_install_files \
    quillet_project_template >/dev/null
work=$(mktemp -d /tmp/quillet-scale.XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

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

# time and peak memory of a command under /usr/bin/time -v; its output in $work/$name.log
measure() {
  local name=$1
  shift
  /usr/bin/time -v "$@" >"$work/$name.log" 2>"$work/$name.time" || {
    cat "$work/$name.log" "$work/$name.time" >&2; exit 1; }
  grep -E "Elapsed \(wall clock\)|User time|Maximum resident set size" "$work/$name.time"
}

echo "=== generation run, 1000 tables: ratio to its floor ==="
"$BUILD_DIR/bench/bench_generation_run"

echo "=== quillet-cli generate, 1000 tables, without the web service: time and peak memory ==="
make_database 1000 "$work/t1000.db"
measure generate1000 "$bin/quillet-cli" --address "$work/t1000.db" generate main --project Big \
    --output-folder "$work/out1000" --no-delphi --no-service

echo "=== the service compile of the 1000-table project (soapcpp2 as the server batch runs it) ==="
big=$work/out1000/Big
mkdir -p "$work/stubs1000"
measure soapcpp2-1000 "$big/gSoap/soapcpp2" -S -L -x -f300 -d "$work/stubs1000" \
    -I"$big/gSoap/Import:/usr/share/gsoap/import" "$big/Big_WebService.h"

echo "=== a 200-table project built with Tools/quillet-make: the library, then the servers ==="
make_database 200 "$work/t200.db"
"$bin/quillet-cli" --address "$work/t200.db" generate main --project Mid --service MidService \
    --output-folder "$work/out200" --no-delphi >"$work/gen200.log" || {
  cat "$work/gen200.log" >&2; exit 1; }
mid=$work/out200/Mid
start=$(date +%s)
"$bin/Tools/quillet-make" "$mid/Mid.DSW" /MAKE >/dev/null || { cat "$mid/Mid.log" >&2; exit 1; }
library=$(( $(date +%s) - start ))
start=$(date +%s)
"$bin/Tools/quillet-make" "$mid/WebService/Server/MidServiceConsole.DSW" /MAKE >/dev/null || {
  cat "$mid/WebService/Server/MidServiceConsole.log" >&2; exit 1; }
servers=$(( $(date +%s) - start ))
echo "build of the 200-table library: $library s, of its servers: $servers s," \
     "together $(( library + servers )) s on $(nproc) cores"
