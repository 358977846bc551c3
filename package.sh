#!/usr/bin/env bash
# Builds the Debian package of Quillet, build/quillet_<version>_<arch>.deb: the program
# for everyone in /usr/bin, in the desktop's menu, each user's tasks in their own data
# folder. Install it with: apt install ./build/quillet_*.deb
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build_quillet
(cd build && cpack -G DEB > /dev/null)
ls build/quillet_*.deb
