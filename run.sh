#!/usr/bin/env bash
# Installs what is missing, builds Quillet, installs it in the user's program folder
# (with a desktop entry and an icon) and starts it there. The tasks live in that folder,
# so rebuilding or deleting build/ never touches them.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages "${BUILD_PACKAGES[@]}"
build_quillet

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
program_dir="$data_home/quillet"
cmake --install build --prefix "$program_dir" --component local >/dev/null
# Tasks kept beside an earlier build's program move to the program folder, once.
if [ ! -e "$program_dir/QUILL.DBF" ] && [ -e build/app/QUILL.DBF ]; then
  for name in QUILL.DBF QUILL.FPT QUILL.CDX; do
    [ -e "build/app/$name" ] && cp -p "build/app/$name" "$program_dir/$name"
  done
  echo "Your tasks were copied from build/app/ to $program_dir."
fi
app_id=org.quillet.Quillet
install -D -m 644 resources/icons/quillet.svg "$data_home/icons/hicolor/scalable/apps/$app_id.svg"
mkdir -p "$data_home/applications"
# Entries of earlier installs, under the names they had then.
rm -f "$data_home/applications/quillet.desktop" "$data_home/icons/hicolor/scalable/apps/quillet.svg"
sed -e "s|^Exec=.*|Exec=\"$program_dir/quillet\"\nPath=$program_dir|" \
    "resources/$app_id.desktop" > "$data_home/applications/$app_id.desktop"
echo "Quillet is in $program_dir; your tasks are kept there (QUILL.DBF, QUILL.FPT, QUILL.CDX)."
exec "$program_dir/quillet"
