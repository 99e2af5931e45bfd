#!/usr/bin/env bash
# Builds the Debian packages `ostrel` and `kestrine` into PACKAGE_DIR (default build-package/).
#
#   scripts/package.sh            configure (fhs layout), build, write the .deb files
#   scripts/package.sh --check    the same, then install them into a throw-away root and run the
#                                 installed programs there as an ordinary user
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PACKAGE_BUILD_DIR:-build-package}
package_dir=${PACKAGE_DIR:-$build_dir/packages}
check=0
for argument in "$@"; do
  case $argument in
    --check) check=1 ;;
    *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
  esac
done

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBF_INSTALL_LAYOUT=fhs \
      -DBRINDLEFOLD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir"
mkdir -p "$package_dir"
package_dir=$(realpath "$package_dir")
(cd "$build_dir" && cpack -G DEB -B "$package_dir" >/dev/null)
rm -rf "$package_dir/_CPack_Packages"
ls "$package_dir"/*.deb
if [ "$check" = 1 ]; then tests/packaging/check_packages.sh "$package_dir"; fi
