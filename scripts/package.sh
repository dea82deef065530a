#!/usr/bin/env bash
# Builds the Debian package build-package/quillet_<version>_amd64.deb: a Release build of the
# programs, the libraries and the install folder (no tests, no benchmarks), installed under /usr
# and packed by CPack's DEB generator. Prints the package's path on its last line.
#
#   BUILD_DIR=/tmp/package scripts/package.sh    # another build folder
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-package}

# Debian's build flags for packages (fortified functions, stack protector, relro), without their
# -g and -O2: the build is Release, and the package's programs are stripped.
buildflags() {
  local flag kept=()
  for flag in $(dpkg-buildflags --get "$1"); do
    case $flag in -g | -O2) ;; *) kept+=("$flag") ;; esac
  done
  echo "${kept[*]}"
}
settings=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
  -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCHMARKS=OFF
  "-DCMAKE_C_FLAGS=$(buildflags CPPFLAGS) $(buildflags CFLAGS)"
  "-DCMAKE_CXX_FLAGS=$(buildflags CPPFLAGS) $(buildflags CXXFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(buildflags LDFLAGS)"
  "-DCMAKE_SHARED_LINKER_FLAGS=$(buildflags LDFLAGS)"
)
if command -v ccache >/dev/null; then
  settings+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${settings[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
package="$BUILD_DIR/quillet_${version}_$(dpkg --print-architecture).deb"
rm -f "$package"
(cd "$BUILD_DIR" && cpack -G DEB --config CPackConfig.cmake)
[ -f "$package" ] || { echo "package.sh: cpack did not write $package" >&2; exit 1; }
echo "$package"
