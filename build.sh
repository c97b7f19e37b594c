#!/usr/bin/env bash
# Set-up and build of the suite.
#   ./build.sh run [vardo options]   build vardo and the demo installation, then start the suite on it
#   ./build.sh test                  build everything, then run every test (plain and under the sanitizers)
# Installs what the build lacks from Debian's packages when run as root; "run"
# needs only the packages of the suite itself.
set -euo pipefail
cd "$(dirname "$0")"

# What running the suite needs, and what the tests and benchmarks add.
run_packages=(cmake ninja-build g++ pkg-config libncurses-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

need() {
  local missing=()
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "The build needs these packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# build PRESET [cmake options] [-- targets]
build() {
  local preset=$1 options=() targets=()
  shift
  while (($#)) && [ "$1" != -- ]; do options+=("$1"); shift; done
  (($#)) && shift && targets=("$@")
  cmake --preset "$preset" "${options[@]}" >/dev/null
  if ((${#targets[@]})); then
    cmake --build --preset "$preset" --target "${targets[@]}"
  else
    cmake --build --preset "$preset"
  fi
}

case "${1:-}" in
  run)
    shift
    need "${run_packages[@]}"
    # Only the suite, the demo builder, the demo installation and its spooler.
    # Without the test packages the tests are not configured either ("test"
    # turns them back on).
    tests=ON
    for p in "${test_packages[@]}"; do installed "$p" || tests=OFF; done
    build default -DVARDO_TESTS=$tests -- vardo vardo-demo demo_install vardo-spool
    exec ./build/default/vardo "$@"
    ;;
  test)
    need "${run_packages[@]}" "${test_packages[@]}"
    build default -DVARDO_TESTS=ON
    ctest --preset default
    build asan -DVARDO_TESTS=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset asan
    ;;
  *)
    echo "usage: ./build.sh run [vardo options] | ./build.sh test" >&2
    exit 2
    ;;
esac
