#!/usr/bin/env bash
# The Debian package as a user meets it: made from this build and checked by lintian,
# desktop-file-validate and appstreamcli; installed with apt, which brings what it
# depends on; /usr/bin/quillet started by a user with an empty home, who adds a task
# through the window and closes it; the task read back by an independent reader from that
# user's data folder, and still there once the package is removed. Skips, with its
# reason, where it cannot run (installing needs root).
set -euo pipefail
build_dir=$1
version=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in cpack apt-get dpkg lintian appstreamcli desktop-file-validate Xvfb xdotool useradd userdel runuser; do
  command -v "$tool" > /dev/null || skip "needs $tool"
done
dpkg-query -W -f='${Status}' quillet 2>/dev/null | grep -q 'install ok installed' &&
  skip "a quillet package is installed on this machine already; it is left alone"

work=$(mktemp -d)
chmod 755 "$work"
user="qpkg$$"
display=":116"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  id "$user" > /dev/null 2>&1 && userdel -r "$user" > /dev/null 2>&1
  dpkg-query -W -f='${Status}' quillet 2>/dev/null | grep -q 'install ok installed' && apt-get remove -y quillet > /dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Made and checked.
(cd "$build_dir" && cpack -G DEB > /dev/null)
deb=$(ls "$build_dir"/quillet_"$version"_*.deb)
echo "package: $deb"
lintian --fail-on error "$deb" || fail "lintian reports errors"

# Installed as users install packages.
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" > "$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt could not install the package"; }
desktop-file-validate /usr/share/applications/org.quillet.Quillet.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.quillet.Quillet.metainfo.xml
for file in /usr/bin/quillet /usr/share/quillet/QUILL.HLP /usr/share/man/man1/quillet.1.gz \
            /usr/share/icons/hicolor/scalable/apps/org.quillet.Quillet.svg \
            /usr/share/icons/hicolor/48x48/apps/org.quillet.Quillet.png \
            /usr/share/icons/hicolor/128x128/apps/org.quillet.Quillet.png; do
  [ -e "$file" ] || fail "the package has no $file"
done
[ "$(/usr/bin/quillet --version)" = "Quillet $version" ] || fail "quillet --version says $(/usr/bin/quillet --version)"
/usr/bin/quillet --help | grep -q "usage: quillet" || fail "quillet --help says no usage"

# A user with an empty home adds a task through the window.
home="$work/home"
useradd --create-home --home-dir "$home" "$user"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -ac > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
runuser -u "$user" -- env HOME="$home" DISPLAY="$display" XDG_RUNTIME_DIR="$home" /usr/bin/quillet > "$work/quillet.log" 2>&1 &
program_pid=$!
tasks="$home/.local/share/quillet"
for _ in $(seq 200); do [ -e "$tasks/QUILL.CDX" ] && break; sleep 0.1; done
[ -e "$tasks/QUILL.CDX" ] || { cat "$work/quillet.log"; fail "no task list was made in $tasks"; }
window=$(xdotool search --sync --onlyvisible --name '^Quillet$' | head -n 1)
sleep 1
xdotool mousemove --window "$window" 300 100 click 1
sleep 0.5
xdotool key Insert
sleep 1.5
xdotool type --delay 20 'Water the plants'
xdotool key Return
sleep 1.5
# Exit, at the bottom right of the window, and Yes to "Exit program?".
xdotool mousemove --window "$window" 549 404 click 1
sleep 1
xdotool key Return
for _ in $(seq 100); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2> /dev/null && fail "Quillet did not end"
wait "$program_pid" || fail "Quillet ended with status $?"
program_pid=""

read_tasks() {
  runuser -u "$user" -- /usr/bin/python3 -c '
import sys
from dbfread import DBF
for record in DBF(sys.argv[1], encoding="cp1252"):
    print(record["DESCRIPT"])' "$tasks/QUILL.DBF"
}
[ "$(read_tasks)" = "Water the plants" ] || fail "the tasks read back are: $(read_tasks)"

# Removing the program leaves the user's tasks.
apt-get remove -y quillet > /dev/null 2>&1
[ ! -e /usr/bin/quillet ] || fail "the program is still there"
[ "$(read_tasks)" = "Water the plants" ] || fail "the tasks went with the package"
echo "PASS: the package installs, runs for a user, keeps the task and leaves it at removal"
