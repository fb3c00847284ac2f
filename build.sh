#!/usr/bin/env bash
# Builds LEAP and runs it or its tests, installing missing Debian packages
# first when it may (as root, or through sudo without a password).
#
#   ./build.sh run [ARGS...]   build an optimised leap (in build-run/), then run it with ARGS
#   ./build.sh test            build plain (build/) and with sanitizers (build-sanitize/),
#                              run every test; fails when a test fails or none ran
#   ./build.sh build           only build, with the tests (into build/)
#   ./build.sh windows         build leap.exe (in build-windows/) with mingw-w64, run its
#                              tests under wine, and leap.exe in a terminal from build/
#   ./build.sh fuzz [SECONDS]  fuzz the list-file loader with clang (in build-fuzz/, 60 s)
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake g++ make pkg-config libncurses-dev)
test_packages=(libgtest-dev libgmock-dev libvterm-dev bash zsh fish time)
# GoogleTest's sources (googletest), built for Windows; script runs the
# console's tests in a pseudo-terminal.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 bsdutils)
jobs=${LEAP_JOBS:-$(nproc 2>/dev/null || echo 2)}

# One folder per kind of build, so that a run and a test never reconfigure
# each other's (a run builds without tests).
run_dir=build-run
test_dir=build
sanitize_dir=build-sanitize
windows_dir=build-windows

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v apt-get >/dev/null || { echo "build.sh: please install: ${missing[*]}" >&2; return 0; }
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then sudo=(sudo -n); else
      echo "build.sh: missing packages (install them, then run again): ${missing[*]}" >&2
      return 0
    fi
  fi
  echo "build.sh: installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

configure_and_build() {  # dir, cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_tests() {  # dir
  # --no-tests=error: a build without tests must not pass for a green run.
  (cd "$1" && ctest --output-on-failure --no-tests=error -j "$jobs")
}

case "${1:-}" in
  run)
    shift
    install_missing "${build_packages[@]}"
    configure_and_build "$run_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
    exec "$run_dir/leap" "$@"
    ;;
  build)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$test_dir" -DBUILD_TESTING=ON -DLEAP_BENCH=ON
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$test_dir" -DBUILD_TESTING=ON -DLEAP_BENCH=ON -DLEAP_WERROR=ON
    run_tests "$test_dir"
    # The same tests again under the address and undefined-behaviour sanitizers.
    configure_and_build "$sanitize_dir" -DBUILD_TESTING=ON -DLEAP_WERROR=ON -DLEAP_SANITIZE=ON -DLEAP_BENCH=OFF
    run_tests "$sanitize_dir"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    configure_and_build "$windows_dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DLEAP_WERROR=ON
    run_tests "$windows_dir"
    # leap.exe on wine's console, driven by the Linux build's terminal tests.
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$test_dir" -DBUILD_TESTING=ON -DLEAP_BENCH=ON -DLEAP_WERROR=ON \
      -DLEAP_WINDOWS_PROGRAM="$PWD/$windows_dir/leap.exe"
    (cd "$test_dir" && ctest --output-on-failure --no-tests=error -j "$jobs" -R '^WineConsole\.')
    ;;
  fuzz)
    # The corpus grows in build-fuzz/corpus; fuzz/seeds holds real list files.
    seconds=${2:-60}
    install_missing "${build_packages[@]}" clang
    command -v clang++ >/dev/null || { echo "build.sh: fuzzing needs clang++" >&2; exit 1; }
    CXX=clang++ configure_and_build build-fuzz -DLEAP_FUZZ=ON -DBUILD_TESTING=OFF
    mkdir -p build-fuzz/corpus
    build-fuzz/fuzz/list_file_fuzz -max_total_time="$seconds" \
      build-fuzz/corpus fuzz/seeds
    ;;
  *)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
