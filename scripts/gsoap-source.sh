#!/usr/bin/env bash
# Fetches Debian's source of the installed gsoap package (apt-get source) into .deps/gsoap, from
# which the build makes the project's patched soapcpp2 (third_party/gsoap). When apt knows no
# source package yet, a deb-src entry for the machine's Debian suite is added first (as root, or
# through sudo). Only Debian's archive is used; a source already fetched is kept, so the script
# then needs no network at all.
#
#   scripts/gsoap-source.sh     (QUILLET_GSOAP_SOURCE_DIR: another folder than .deps/gsoap;
#                                QUILLET_DEBIAN_MIRROR: another mirror than deb.debian.org)
set -euo pipefail
cd "$(dirname "$0")/.."
target=${QUILLET_GSOAP_SOURCE_DIR:-$PWD/.deps/gsoap}

fail() { echo "gsoap-source: $*" >&2; exit 1; }

# the source of the installed package (a binary rebuild, +bN, has no source of its own); the
# tree of 2.8.124-2 is gsoap-2.8.124: no epoch, no Debian revision
version=$(dpkg-query -W -f='${source:Version}' gsoap 2>/dev/null) ||
  fail "the Debian package gsoap is not installed (scripts/install-deps.sh installs it)"
upstream=${version#*:}
upstream=${upstream%-*}
[ -f "$target/gsoap-$upstream/gsoap/src/symbol2.c" ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then
  SUDO=sudo
fi

# captured first: under pipefail, `grep -q` leaving early would break apt-cache's pipe and read
# as "no source known"
known_sources=$(apt-cache showsrc gsoap 2>/dev/null || true)
if ! grep -q '^Package: gsoap$' <<<"$known_sources"; then
  # shellcheck disable=SC1091
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || fail "cannot tell the Debian suite from /etc/os-release"
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    fail "need root or sudo to add a deb-src entry for $codename (for apt-get source gsoap)"
  fi
  list=/etc/apt/sources.list.d/quillet-deb-src.sources
  echo "gsoap-source: adding the deb-src entry $list for $codename"
  printf '%s\n' "Types: deb-src" "URIs: ${QUILLET_DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
    "Suites: $codename" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$list.part" >/dev/null
  $SUDO mv "$list.part" "$list"
  $SUDO apt-get update -q
fi

# unpacked beside the target, then moved into place whole: an interrupted fetch leaves nothing
# that looks like a source tree
mkdir -p "$(dirname "$target")"
scratch=$(mktemp -d "$(dirname "$target")/gsoap-source.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo "gsoap-source: fetching the source of gsoap $version into $target"
sandbox=()
# root downloads into a folder apt's own user cannot write: say so rather than be warned
[ -z "$SUDO" ] && sandbox=(-o APT::Sandbox::User=root)
(cd "$scratch" && apt-get source -q "${sandbox[@]}" --only-source "gsoap=$version") ||
  fail "apt-get source gsoap=$version failed"
[ -f "$scratch/gsoap-$upstream/gsoap/src/symbol2.c" ] ||
  fail "the source of gsoap $version holds no gsoap-$upstream/gsoap/src/symbol2.c"
rm -rf "$target"
mkdir -p "$target"
mv "$scratch/gsoap-$upstream" "$target/"
