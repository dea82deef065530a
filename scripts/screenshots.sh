#!/usr/bin/env bash
# Screenshots of Quillet as a user sees it, taken under Xvfb: the login, the main window
# connected to the sample database, the columns view, the Fix Database dialog before and after a
# fix run, the about box, and the generation wizard: each page, the naming menu open, a finished
# run's log. The program is driven with xdotool like a user would: keys and clicks.
#
#   scripts/screenshots.sh [OUTPUT_FOLDER]      (default: build/screenshots)
#
# docs/ keeps the pictures that the README, the help (Help/images) and the user's guide show
# (install/CMakeLists.txt lists them): copy the new ones there.
#
# The sample database is copied first; the fix run changes only the copy.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=$(realpath -m "${1:-build/screenshots}")
BUILD_DIR=${BUILD_DIR:-build}

if [ "${QUILLET_SCREENSHOT_SESSION:-}" != 1 ]; then
  scripts/install-deps.sh
  missing=()
  for p in xvfb xauth xdotool imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" != 0 ] && SUDO=sudo
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  [ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja
  cmake --build "$BUILD_DIR" -j2 --target Quillet quillet_install_files quillet_sample_database \
    quillet_project_template
  mkdir -p "$OUT"
  export QUILLET_SCREENSHOT_SESSION=1 BUILD_DIR
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$OUT"
fi

# --- inside the X session ---
WORK=$(mktemp -d)
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$BUILD_DIR/bin/shop.db" "$WORK/shop.db"
# the wizard's settings of this session: its project goes to the scratch folder
export XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_CONFIG_HOME/Quillet" "$WORK/out"
printf '[General]\r\nAuthor=Ann Example\r\nVersion=1.0\r\nProjectPath=%s\r\n' "$WORK/out" \
  > "$XDG_CONFIG_HOME/Quillet/Quillet.ini"
touch "$WORK/started"
QUILLET_PID=""
cleanup() {
  [ -n "$QUILLET_PID" ] && kill "$QUILLET_PID" 2>/dev/null || true
  # the fix run's pass log belongs to this session only
  find "$ROOT/$BUILD_DIR/bin/FixScripts/Log" -name 'main_*.log' -newer "$WORK/started" -delete \
    2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

window() {  # the id of the window titled exactly $1, waiting for it to show
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "screenshots: the window '$1' did not show" >&2
  exit 1
}

# A picture of one window. Xvfb has no window manager and so no frames: a thin border
# stands in for one.
shot() {
  import -window "$1" "$WORK/raw.png"
  /usr/bin/convert "$WORK/raw.png" -bordercolor '#5b6873' -border 1 "$OUT/$2"
  echo "screenshots: $OUT/$2"
}

"$BUILD_DIR/bin/Quillet" --server sqlite --address "$WORK/shop.db" &
QUILLET_PID=$!

login=$(window "Connect to SQL Server")
sleep 0.3
shot "$login" login.png
xdotool windowfocus --sync "$login" key Return

main=$(window Quillet)
sleep 1
# the tree has the focus: the server node, then the database, which needs fixing
xdotool windowfocus --sync "$main" key Down Down
sleep 0.5
shot "$main" main-window.png

# four rows further down: the table products and its columns
xdotool key Down Down Down Down
sleep 0.5
shot "$main" columns-view.png

# back to the database; Fix Database is the third tool button
xdotool key Up Up Up Up
sleep 0.5
xdotool mousemove --window "$main" 282 41 click 1
fix=$(window "Fix Database")
sleep 0.5
shot "$fix" fix-database.png
# the drop-down button's second entry runs the fix
xdotool mousemove --window "$fix" 70 276 click 1
sleep 0.3
xdotool key Down Down Return
sleep 1
shot "$fix" fix-database-run.png
xdotool key Escape
sleep 0.5

xdotool windowfocus --sync "$main" key alt+h a
about=$(window About)
sleep 0.3
shot "$about" about.png
xdotool key Escape
sleep 0.5

# the generation wizard for the fixed database: a project name shows the other pages
xdotool windowfocus --sync "$main" key alt+g
wizard=$(window "Web Service Parameters")
sleep 0.5
xdotool windowfocus --sync "$wizard" type Shop
sleep 0.3
shot "$wizard" wizard-project.png
tab() {  # clicks the tab at x on the wizard's tab bar
  xdotool mousemove --window "$wizard" "$1" 24 click 1
  sleep 0.4
}
tab 117
shot "$wizard" wizard-database.png
# the naming menu open: a pop-up window of its own, so the picture is taken from the screen
xdotool mousemove --window "$wizard" 212 454 click 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wizard")"
import -window root -crop "640x760+$X+$Y" "$WORK/raw.png"
/usr/bin/convert "$WORK/raw.png" -bordercolor '#5b6873' -border 1 "$OUT/wizard-naming-menu.png"
echo "screenshots: $OUT/wizard-naming-menu.png"
# "Capitalize and Remove _"
xdotool key Down Return
sleep 0.4
tab 207
shot "$wizard" wizard-web-service.png
tab 320
shot "$wizard" wizard-code-generation.png
tab 426
shot "$wizard" wizard-compilers.png
# OK: the run writes the project into the scratch folder while the log fills
xdotool key alt+o
for _ in $(seq 120); do
  [ -f "$WORK/out/Shop/WebService/Server/ws_ProductList.CPP" ] && break
  sleep 0.5
done
sleep 3
shot "$wizard" wizard-progress.png
xdotool key Escape
