# Shared by run.sh and test.sh: install what is missing, then configure and build.

BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
                libsqlite3-dev libxcb1-dev fonts-liberation libical-dev)
# What building the Debian package needs (its dependencies are worked out from the program).
PACKAGE_PACKAGES=(dpkg-dev file)
TEST_PACKAGES=(python3 python3-dbfread poppler-utils locales xvfb x11-utils xdotool openbox wmctrl cups
               printer-driver-cups-pdf dbus dunst
               lintian appstream desktop-file-utils
               python3-icalendar todoman)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Please install these Debian packages first (as root):" >&2
    echo "  apt-get install -y --no-install-recommends" $missing >&2
    exit 1
  fi
  echo "Installing:" $missing
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

build_quillet() {
  cmake -S . -B build -G Ninja "$@"
  cmake --build build
}
