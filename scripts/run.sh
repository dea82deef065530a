#!/usr/bin/env bash
# Builds what is missing and starts Quillet on the bundled SQLite sample database: the login
# dialog comes preset to build/bin/shop.db, and OK connects to it. Without a display it lists
# the sample with quillet-cli instead. Extra arguments go to Quillet.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

scripts/install-deps.sh
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja
targets=(Quillet quillet-cli quillet_install_files quillet_sample_database)
# The target list is captured before it is searched: `grep -q` stops reading at the first match,
# and under pipefail the writer's broken pipe would fail the test and drop the manual.
build_targets=$(cmake --build "$BUILD_DIR" --target help)
if grep -q '^quillet_manual:' <<<"$build_targets"; then
  targets+=(quillet_manual)
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${targets[@]}"

BIN="$BUILD_DIR/bin"
SAMPLE="$(realpath "$BIN/shop.db")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<EOF
run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are empty), so the Quillet window
cannot open. Start it from a graphical session, or under Xvfb with: xvfb-run -a scripts/run.sh
Here is the sample database $SAMPLE as quillet-cli lists it:
EOF
  echo "databases:"
  "$BIN/quillet-cli" --server sqlite --address "$SAMPLE" databases | sed 's/^/  /'
  echo "tables and views of main (T table, V view):"
  "$BIN/quillet-cli" --server sqlite --address "$SAMPLE" tables main | sed 's/^/  /'
  exit 0
fi

exec "$BIN/Quillet" --server sqlite --address "$SAMPLE" "$@"
