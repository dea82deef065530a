#!/usr/bin/env bash
# The Debian package as it installs: scripts/package.sh builds it, dpkg-deb -x unpacks it into a
# scratch root, and this checks its control fields, its layout and links, the menu entry and
# icons, the man pages, the library for direct use and lintian. Then the unpacked quillet-cli
# generates the sample's project through its /usr/bin link, and the scratch root must come out
# of it untouched: the user's files and logs go to the user's folders.
#
#   check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
export BUILD_DIR=$2

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

package=$("$source_dir/scripts/package.sh" | tee /dev/stderr | tail -n 1)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
scratch=$(mktemp -d /tmp/quillet-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$package" "$root"
lib=$root/usr/lib/quillet

# ---- control fields ----
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = quillet ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version $(field Version), the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture $(field Architecture)"
changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "packaging/changelog's last entry is $changelog_version, the project is $version"
# "field:entry" pairs: each entry is one item of the field's comma-separated list
relations=(
  Depends:libc6 Depends:libqt6widgets6 Depends:libsqlite3-0 Depends:libpq5 Depends:libmariadb3
  Depends:libodbc2 Depends:libzip4
  Recommends:gsoap Recommends:libgsoap-dev Recommends:cmake Recommends:g++
  "Recommends:make | ninja-build" Recommends:doxygen Recommends:graphviz
  Suggests:mono-devel Suggests:fpc
)
for relation in "${relations[@]}"; do
  name=${relation%%:*} entry=${relation#*:}
  field "$name" | sed 's/ *([^)]*)//g; s/ *, */\n/g' | grep -qxF -- "$entry" ||
    fail "$name lacks $entry: $(field "$name")"
done

# ---- layout ----
[ "$(ls -A "$root")" = usr ] || fail "the package installs outside /usr: $(ls -A "$root")"
# "kind path": x an executable file, f a file, l a link, d a folder
layout=(
  "x usr/lib/quillet/Quillet" "x usr/lib/quillet/quillet-cli" "x usr/lib/quillet/Tools/quillet-make"
  "f usr/lib/quillet/libKt4Metadata.so" "f usr/lib/quillet/libKt4Client.so"
  "f usr/lib/quillet/libKt4SQLParser.so" "f usr/lib/quillet/shop.db"
  "f usr/lib/quillet/mxskin10.skn" "f usr/lib/quillet/system-install"
  "f usr/lib/quillet/Data/Project_Template.zip" "f usr/lib/quillet/Manual/qlt.pdf"
  "l usr/bin/quillet" "l usr/bin/quillet-cli"
  "f usr/include/quillet/Kt4Metadata.h" "f usr/include/quillet/Kt4Records.h"
  "f usr/include/quillet/Kt4SQLParser.h" "f usr/include/quillet/SAClientCodes.h"
  "f usr/lib/$(gcc -print-multiarch)/pkgconfig/kt4metadata.pc"
  "f usr/share/applications/quillet.desktop"
  "f usr/share/man/man1/quillet.1.gz" "f usr/share/man/man1/quillet-cli.1.gz"
  "f usr/share/doc/quillet/copyright" "f usr/share/doc/quillet/changelog.gz"
  "f usr/share/lintian/overrides/quillet"
)
for shipped in Data Metadata FixScripts Help Tools; do
  while IFS= read -r file; do
    layout+=("f usr/lib/quillet/${file#"$source_dir/install/"}")
  done < <(find "$source_dir/install/$shipped" -type f)
done
for item in "${layout[@]}"; do
  kind=${item%% *} path=$root/${item#* }
  case $kind in
    x) [ -f "$path" ] && [ -x "$path" ] && [ ! -L "$path" ] ;;
    f) [ -f "$path" ] && [ ! -L "$path" ] ;;
    l) [ -L "$path" ] ;;
  esac || fail "missing or not a $kind: ${item#* }"
done
# what a program started from a build tree writes for itself never ships
for written in Data/Custom Data/Complex.XTDEF FixScripts/Log Quillet.ini QuilletFormState.ini; do
  [ ! -e "$lib/$written" ] || fail "the package ships usr/lib/quillet/$written"
done

# ---- links: relative, into the install folder ----
for link in quillet:Quillet quillet-cli:quillet-cli; do
  name=${link%%:*} program=${link#*:}
  target=$(readlink "$root/usr/bin/$name" || true)
  [[ $target != /* ]] || fail "usr/bin/$name is an absolute link: $target"
  [ "$(realpath -e "$root/usr/bin/$name" 2>/dev/null)" = "$(realpath "$lib/$program")" ] ||
    fail "usr/bin/$name leads to $target, not to usr/lib/quillet/$program"
done
# the programs and libraries find each other beside themselves
for elf in "$lib"/Quillet "$lib"/quillet-cli "$lib"/lib*.so; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  # shellcheck disable=SC2016 # the loader's own $ORIGIN
  [ "$runpath" = '$ORIGIN' ] || fail "${elf#"$root/"} has RUNPATH '$runpath'"
done

# ---- menu entry and icons ----
desktop=$root/usr/share/applications/quillet.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects quillet.desktop"
grep -qx 'Exec=quillet' "$desktop" || fail "the menu entry does not start quillet"
grep -qx 'Icon=quillet' "$desktop" || fail "the menu entry's icon is not quillet"
grep -q '^Categories=.*Development;' "$desktop" || fail "the menu entry is not in Development"
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/quillet.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
    fail "no $size x $size icon: $(file -b "$icon" 2>&1)"
done

# ---- man pages: clean for man, and naming every option of the program's help ----
run() { (cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" LC_ALL=C.UTF-8 "$@"); }
options_of() { grep -o -- '--[a-z][a-z-]*' | sort -u; }
man_options=(
  "quillet:$(run "$root/usr/bin/quillet" --help | options_of)"
  "quillet-cli:$({
    run "$root/usr/bin/quillet-cli" --help
    run "$root/usr/bin/quillet-cli" generate 2>&1 || true
  } | options_of)"
)
for entry in "${man_options[@]}"; do
  page=${entry%%:*} options=${entry#*:}
  file=$root/usr/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$scratch/$page.txt") ||
    fail "man -l $page.1.gz failed"
  [ -z "$warnings" ] || fail "man -l $page.1.gz warns: $warnings"
  for option in $options; do
    grep -qF -- "$option" "$scratch/$page.txt" || fail "man page $page does not name $option"
  done
done

# ---- the library for programs that use it directly ----
cat >"$scratch/use.c" <<'C'
#include <stdio.h>
#include <string.h>

#include "Kt4Metadata.h"

int main(int argc, char** argv) {
    kt4_connection_t connection;
    char error[512] = "";
    memset(&connection, 0, sizeof connection);
    snprintf(connection.connect_string, sizeof connection.connect_string, "%s", argv[argc - 1]);
    connection.server_type = SA_SQLite_Client;
    if (kt4_connect_sql_server(&connection, error, sizeof error) != KT4_OK) {
        fprintf(stderr, "%s\n", error);
        return 1;
    }
    return 0;
}
C
pc_flags=$(PKG_CONFIG_PATH="$root/usr/lib/$(gcc -print-multiarch)/pkgconfig" \
  PKG_CONFIG_SYSROOT_DIR="$root" pkg-config --cflags --libs kt4metadata)
# shellcheck disable=SC2086
if cc -std=c11 -Wall -Wextra -Werror "$scratch/use.c" $pc_flags -o "$scratch/use"; then
  LD_LIBRARY_PATH=$lib "$scratch/use" "$lib/shop.db" || fail "the C program cannot connect"
else
  fail "a C program does not build against the header and kt4metadata.pc"
fi

# ---- the unpacked quillet-cli, through its link; the scratch root stays as it was ----
snapshot() { find "$root" -printf '%P %y %s %T@ %m\n' | sort; }
before=$(snapshot)
run "$root/usr/bin/quillet-cli" --address "$lib/shop.db" generate main --project Shop \
  --output-folder "$scratch/out" >"$scratch/generate.log" 2>&1 ||
  fail "generate failed: $(cat "$scratch/generate.log")"
for generated in Shop.DSW CMakeLists.txt SRC/CPP/customers.CPP SRC/INCLUDE/customers.H; do
  [ -f "$scratch/out/Shop/$generated" ] || fail "generate did not write Shop/$generated"
done
# a failing connection writes the debug log, in the user's state folder
run "$root/usr/bin/quillet-cli" --address "$scratch/missing/x.db" tables main >/dev/null 2>&1 &&
  fail "tables on a missing database succeeded"
[ -s "$scratch/home/.local/state/Quillet/Kt4Metadata.dbg" ] ||
  fail "no debug log in ~/.local/state/Quillet"
[ ! -e "$scratch/Kt4Metadata.dbg" ] || fail "the debug log went to the current folder"
[ "$(snapshot)" = "$before" ] || fail "running the programs changed the install: $(diff <(echo "$before") <(snapshot))"

# ---- lintian: no errors, and no warnings beyond the overridden ones ----
lintian --fail-on error,warning "$package" || fail "lintian"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $package: every check passed"
