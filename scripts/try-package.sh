#!/usr/bin/env bash
# Tries the Debian package the way a user gets it: debootstraps a fresh Debian 12 root, installs
# the package there with "apt install ./quillet_<version>_amd64.deb" (its Recommends come along),
# and as an ordinary user generates the sample database's project with its library and examples
# built, then runs one of the built examples. Needs root (debootstrap, chroot); not part of CI.
#
#   sudo scripts/try-package.sh [PACKAGE.deb]    # builds the package first when none is given
#   MIRROR=http://deb.debian.org/debian KEEP_ROOT=1 scripts/try-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" != 0 ]; then
  echo "try-package: run as root (debootstrap and chroot need it)" >&2
  exit 1
fi
MIRROR=${MIRROR:-http://deb.debian.org/debian}
SECURITY_MIRROR=${SECURITY_MIRROR:-http://deb.debian.org/debian-security}

package=${1:-}
if [ -z "$package" ]; then
  package=$(scripts/package.sh | tail -n 1)
fi
package=$(realpath "$package")
[ -f "$package" ] || { echo "try-package: no package $package" >&2; exit 1; }
command -v debootstrap >/dev/null || {
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
}

root=$(mktemp -d /var/tmp/quillet-try.XXXXXX)
chmod 755 "$root"  # the root folder of the system to be, which every user reads
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do umount -l "$point" 2>/dev/null || true; done
  if [ -n "${KEEP_ROOT:-}" ]; then
    echo "try-package: the root stays in $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
step() { printf '\n=== %s\n' "$*"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
# the user's numeric ids: names would be looked up on this machine, not in the root
as_user() { chroot --userspec="$user_ids" "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
  HOME=/home/tester sh -c "cd && $1"; }

step "debootstrap a fresh Debian 12 (bookworm) root in $root"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$root.debootstrap.log" 2>&1 || {
  tail -n 20 "$root.debootstrap.log" >&2
  exit 1
}
rm -f "$root.debootstrap.log"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb $SECURITY_MIRROR bookworm-security main
SOURCES
for point in proc sys dev dev/pts; do
  mount --bind "/$point" "$root/$point"
  mounted=("$root/$point" "${mounted[@]}")
done
cp "$package" "$root/tmp/"

step "apt install ./$(basename "$package")"
in_root apt-get update -q
in_root sh -c "cd /tmp && apt install -y -q ./$(basename "$package")" 2>&1 |
  grep -E '^(E:|Setting up quillet)|newly installed'
# shellcheck disable=SC2016 # dpkg-query's own fields
in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' quillet
stamp=$(mktemp "$root/tmp/installed.XXXXXX")

step "as an ordinary user: quillet-cli generate ... --compile-dll"
in_root useradd --create-home --shell /bin/sh tester
user_ids=$(in_root id -u tester):$(in_root id -g tester)
as_user 'ls -l /usr/bin/quillet /usr/bin/quillet-cli'
as_user 'quillet-cli --address /usr/lib/quillet/shop.db generate main --project Shop \
  --output-folder /tmp/p --compile-dll'
as_user 'ls /tmp/p/Shop/build/bin'

step "the built example"
as_user '/tmp/p/Shop/build/bin/customersExample --server sqlite --address /usr/lib/quillet/shop.db'

step "the user's files; the install is unchanged"
as_user 'quillet-cli --address /tmp/missing/x.db tables main 2>&1 || true'
as_user 'find .config .local -type f 2>/dev/null || true'
changed=$(in_root find /usr -newer "/tmp/$(basename "$stamp")" -not -type d)
if ! in_root dpkg --verify quillet || [ -n "$changed" ]; then
  echo "try-package: the install changed: $changed" >&2
  exit 1
fi
echo "dpkg --verify quillet: no installed file changed"
step "try-package: passed"
