#!/usr/bin/env bash
# Set-up and build of the suite.
#   ./build.sh run [vardo options]   build, then start the suite on the demo installation
#   ./build.sh test                  build, then run every test (plain and under the sanitizers)
# Installs what the build lacks from Debian's packages when run as root.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "The build needs these packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

case "${1:-}" in
  run)
    shift
    build default
    exec ./build/default/vardo "$@"
    ;;
  test)
    build default
    ctest --preset default
    build asan
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset asan
    ;;
  *)
    echo "usage: ./build.sh run [vardo options] | ./build.sh test" >&2
    exit 2
    ;;
esac
