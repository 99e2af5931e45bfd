#!/usr/bin/env bash
# Draws the pictures of the theme author's guide with the designer's own headless renders.
#   make_pictures.sh KESTRINE SOURCE_DIR OUT_DIR
# The renders run one after another: generated backgrounds share one file beside the engine.
set -euo pipefail
kestrine=$1
source_dir=$2
out=$3
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
render() {  # theme, picture name, options...
  local theme=$1 name=$2
  shift 2
  timeout 120 "$kestrine" --render "$theme" "$out/$name.png" "$@"
}
for theme in Slate Ember; do
  lower=$(echo "$theme" | tr 'A-Z' 'a-z')
  render "$source_dir/data/themes/$theme/theme.xml" "${lower}_docked" --mailboxes 2
  render "$source_dir/data/themes/$theme/theme.xml" "${lower}_undocked" --undocked --mailboxes 2
done
guide=$source_dir/docs/pictures/themes/Guide/theme.xml
render "$guide" guide_docked --mailboxes 3
render "$guide" guide_undocked --undocked --mailboxes 3
timeout 120 "$kestrine" --render-flyout "$guide" "$out/guide_flyout.png" --mails 3
