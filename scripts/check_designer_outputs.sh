#!/usr/bin/env bash
# Checks that two builds of the designer give byte-identical output for the same themes:
#
#   scripts/check_designer_outputs.sh REFERENCE_BUILD_DIR BUILD_DIR
#
# For every shipped theme (data/themes/*), the example theme of docs/themes.md and a crowded
# theme like the benchmarks' (100 texts, 100 pictures), it runs --render (docked, undocked with
# more mailboxes, the thumbnail), --render-flyout and --resave with each build's kestrine and
# compares the files. Use it to show that a change of structure changed no output: build the
# earlier commit into one folder and the change into another. Exit 0 when every file is the
# same, 1 with the differing files listed, 2 for a bad command line.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 REFERENCE_BUILD_DIR BUILD_DIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
builds=("$(realpath "$1")" "$(realpath "$2")")
for build in "${builds[@]}"; do
  if [ ! -x "$build/kestrine/kestrine" ]; then
    echo "$0: no designer program in $build/kestrine/" >&2
    exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
themes=$work/themes
mkdir -p "$themes"

for theme in "$source_dir"/data/themes/*/theme.xml; do
  name=$(basename "$(dirname "$theme")")
  mkdir -p "$themes/$name"
  cp "$theme" "$themes/$name/theme.xml"
done

# The example in docs/themes.md: the first xml block, exactly as the guide shows it.
mkdir -p "$themes/docs-example"
sed -n '/^```xml$/,/^```$/{/^```/d;p}' "$source_dir/docs/themes.md" | sed -n '1,/^<\/additional>/p' \
  > "$themes/docs-example/theme.xml"

# The crowded theme of the benchmarks, written as a file: the first shipped theme with 100
# texts and 100 pictures of ten sizes (one in ten names a missing picture).
crowded=$themes/crowded
mkdir -p "$crowded"
python3 - "$crowded" "$(ls "$source_dir"/data/themes/*/theme.xml | head -n 1)" <<'PY'
import struct, sys, zlib
folder, base = sys.argv[1], sys.argv[2]
def png(path, size, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * size for _ in range(size))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
for p in range(10):
    png(f"{folder}/Pic{p}.PNG", 12 + p, (0x20, 0x60, 0xA0 + p))
general = open(base, "rb").read().split(b"</general>")[0] + b"</general>\r\n"
lines = []
def add(key, value):
    lines.append(f"\t\t<{key}>{value}</{key}>\r\n")
lines.append("<additional>\r\n")
for i in range(100):
    lines.append("\t<additional_text>\r\n")
    add("additional_text_id_small", i)
    add("additional_text_small", f"Item {i}: %u% of %t% at %h%:%mi%")
    add("additional_text_font_small", "DejaVu Sans" if i % 2 else "")
    add("additional_text_fontsize_small", 10 + i % 8)
    add("additional_text_fontcolor_small", f"ffcc{i % 90 + 10}")
    add("additional_textx_small", 5 + i % 7 * 20)
    add("additional_texty_small", 5 + i * 4)
    add("additional_text_anchor_small", "right" if i % 5 == 0 else "")
    add("additional_text_align_small", "center" if i % 3 == 0 else "")
    add("additional_text_max_stringlength_small", "12" if i % 4 == 0 else "")
    add("additional_text_mailboxref_small", -1)
    lines.append("\t</additional_text>\r\n")
for i in range(100):
    lines.append("\t<additional_image>\r\n")
    add("additional_image_id_small", i)
    add("additional_imagex_small", 3 + i % 9 * 12)
    add("additional_imagey_small", 3 + i * 4)
    add("additional_imageurl_small", "missing.png" if i % 10 == 9 else f"Pic{i % 10}.PNG")
    add("additional_image_anchor_small", "bottom" if i % 7 == 0 else "")
    add("additional_image_mailboxref_small", -1)
    lines.append("\t</additional_image>\r\n")
lines.append("</additional>\r\n")
open(f"{folder}/theme.xml", "wb").write(general + "".join(lines).encode("cp1252"))
PY

# Runs one build over every theme and moves what it wrote to OUT/THEME/. Both builds run in
# the same place, on fresh copies of the themes (a render may write beside the theme) and with
# fresh settings, so that even the paths in their messages agree.
run_build() {
  local build=$1 out=$2
  local kestrine=$build/kestrine/kestrine run=$work/run
  mkdir -p "$run/out"
  cp -r "$themes" "$run/themes"
  for folder in "$run"/themes/*/; do
    local name theme
    name=$(basename "$folder")
    theme=$folder/theme.xml
    mkdir -p "$run/out/$name"
    local commands=(
      "render.png|--render $theme $run/out/$name/render.png"
      "undocked.png|--render $theme $run/out/$name/undocked.png --undocked --mailboxes 5"
      "thumbnail.png|--render $theme $run/out/$name/thumbnail.png --thumbnail"
      "flyout.png|--render-flyout $theme $run/out/$name/flyout.png"
      "resaved.xml|--resave $theme $run/out/$name/resaved.xml"
    )
    for entry in "${commands[@]}"; do
      local file=${entry%%|*} arguments=${entry#*|} rc=0
      # shellcheck disable=SC2086  # split on purpose: the paths are ours and hold no spaces
      env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" \
        "$kestrine" $arguments >"$run/out/$name/$file.stdout" 2>"$run/out/$name/$file.stderr" || rc=$?
      echo "$rc" >"$run/out/$name/$file.exit"
    done
  done
  mv "$run/out" "$out"
  rm -rf "$run"
}

run_build "${builds[0]}" "$work/reference"
run_build "${builds[1]}" "$work/candidate"

differences=0
compared=0
while IFS= read -r file; do
  compared=$((compared + 1))
  if ! cmp -s "$work/reference/$file" "$work/candidate/$file"; then
    echo "differs: $file" >&2
    differences=$((differences + 1))
  fi
done < <(cd "$work/reference" && find . -type f | sort)
if [ "$(cd "$work/reference" && find . -type f | sort)" != "$(cd "$work/candidate" && find . -type f | sort)" ]; then
  echo "the two builds wrote different sets of files" >&2
  differences=$((differences + 1))
fi
if [ "$differences" -ne 0 ]; then
  echo "$differences of $compared outputs differ" >&2
  exit 1
fi
echo "all $compared outputs are the same ($(ls "$themes" | wc -l) themes)"
