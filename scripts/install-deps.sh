#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillet need, and fetches
# Debian's source of gsoap for the build's patched soapcpp2 (scripts/gsoap-source.sh). Only missing
# packages are installed and a source already fetched is kept; an up-to-date machine is left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools
  libsqlite3-dev sqlite3 libpq-dev libmariadb-dev unixodbc-dev unixodbc
  libzip-dev uuid-dev groff
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xdg-utils ccache
  file dpkg-dev
  gsoap libgsoap-dev libssl-dev doxygen graphviz
  bison flex
)
if [ "${1:-}" = "--test" ]; then
  PACKAGES+=(
    postgresql postgresql-client mariadb-server mariadb-client
    odbc-postgresql odbc-mariadb libsqliteodbc tdsodbc
    clang libclang-rt-14-dev clang-format
    xvfb xauth x11-utils imagemagick
    fpc mono-devel python3-zeep curl
    lintian desktop-file-utils man-db lighttpd openssl
  )
  # node's soap client for the end-to-end tests; machines that already have Node.js (often from
  # another source than Debian) keep theirs, since Debian's npm conflicts with it
  command -v node >/dev/null || PACKAGES+=(nodejs npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
  fi
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The patched soapcpp2 makes large services compile fast; without its source generated projects
# use the system's compiler, so only CI, which tests it, stops here.
if ! "$(dirname "$0")/gsoap-source.sh"; then
  [ "${CI:-}" = true ] && exit 1
  echo "install-deps: going on without gSOAP's source: generated projects use the system's soapcpp2" >&2
fi
