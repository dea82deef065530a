#!/usr/bin/env bash
# Builds Quillet and runs every test against real SQLite files and throwaway PostgreSQL and
# MariaDB servers, which it starts on 127.0.0.1 and stops again.
#
#   BUILD_DIR=build-asan CMAKE_ARGS="-DQUILLET_SANITIZE=ON" scripts/test.sh
#   CTEST_ARGS="-LE e2e" scripts/test.sh    # extra ctest arguments: here, leave out the slow
#                                           # end-to-end tests that build generated projects
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test

BUILD_DIR=${BUILD_DIR:-build}
JOBS=$(nproc)
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j"$JOBS"

export QUILLET_SERVERS_DIR=${QUILLET_SERVERS_DIR:-$(mktemp -d /tmp/quillet-servers.XXXXXX)}
cleanup() { scripts/test-servers.sh stop || true; }
trap cleanup EXIT
scripts/test-servers.sh start
# shellcheck disable=SC1091
source "$QUILLET_SERVERS_DIR/env"

# shellcheck disable=SC2086
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" --timeout 600 ${CTEST_ARGS:-}
