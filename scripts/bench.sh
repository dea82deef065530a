#!/usr/bin/env bash
# Builds the benchmarks and runs them against throwaway servers; prints ratios to the reference
# runs (the raw drivers, plain file writes). Extra arguments go to every benchmark program. Every
# program runs even when one fails; the failures are listed at the end and the exit code is 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j"$(nproc)"
export QUILLET_SERVERS_DIR=${QUILLET_SERVERS_DIR:-$(mktemp -d /tmp/quillet-bench-servers.XXXXXX)}
trap 'scripts/test-servers.sh stop || true' EXIT
scripts/test-servers.sh start
# shellcheck disable=SC1091
source "$QUILLET_SERVERS_DIR/env"
failed=()
for program in "$BUILD_DIR"/bench/bench_*; do
  echo "=== $(basename "$program") ==="
  status=0
  "$program" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "bench: $(basename "$program") failed with exit code $status" >&2
    failed+=("$(basename "$program") (exit code $status)")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench: ${#failed[@]} benchmark program(s) failed: ${failed[*]}" >&2
  exit 1
fi
