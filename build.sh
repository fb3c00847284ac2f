#!/usr/bin/env bash
# Builds LEAP and runs it or its tests, installing missing Debian packages
# first when it may (as root, or through sudo without a password).
#
#   ./build.sh run [ARGS...]   build an optimised leap (in build-run/), then run it with ARGS
#   ./build.sh test            build plain (build/) and with sanitizers (build-sanitize/),
#                              run every test; fails when a test fails or none ran; says
#                              why each skipped test skipped
#   ./build.sh test-as USER    (as root) run the tests of build/ again as USER, with umask
#                              002 and temporary files in a folder of USER's own
#   ./build.sh build           only build, with the tests (into build/)
#   ./build.sh check           check the C++ files' format, and run clang-tidy (build-check/)
#   ./build.sh windows         build leap.exe (in build-windows/) with mingw-w64, run its
#                              tests under wine, and leap.exe in a terminal from build/
#   ./build.sh fuzz [SECONDS]  fuzz the list-file loader with clang (in build-fuzz/, 60 s)
#   ./build.sh package         build the Debian package (in build-package/) without the
#                              tests' packages, then install it, check it and remove it
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake g++ make pkg-config libncurses-dev)
test_packages=(libgtest-dev libgmock-dev libvterm-dev bash zsh fish time)
# GoogleTest's sources (googletest), built for Windows; script runs the
# console's tests in a pseudo-terminal.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest wine wine64 bsdutils)
# dpkg-shlibdeps (dpkg-dev) computes the package's dependencies; CPack's
# packager needs file(1) to tell the binaries to strip.
# systemd-analyze (systemd) verifies the package's user units.
package_packages=(dpkg-dev file systemd)
# Debian 12's: another clang-format breaks some lines differently.
check_packages=(clang-format-14 clang-tidy-14)
jobs=${LEAP_JOBS:-$(nproc 2>/dev/null || echo 2)}

# One folder per kind of build, so that a run and a test never reconfigure
# each other's (a run builds without tests).
run_dir=build-run
test_dir=build
sanitize_dir=build-sanitize
windows_dir=build-windows
package_dir=build-package
check_dir=build-check

# Sets `sudo` to what runs a command as root: nothing for root, sudo where
# it needs no password; fails where neither is possible.
sudo=()
may_be_root() {
  sudo=()
  [ "$(id -u)" -eq 0 ] && return 0
  sudo -n true 2>/dev/null && sudo=(sudo -n)
}

installed() {  # package
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install_missing() {
  local missing=()
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  command -v apt-get >/dev/null || { echo "build.sh: please install: ${missing[*]}" >&2; return 0; }
  if ! may_be_root; then
    echo "build.sh: missing packages (install them, then run again): ${missing[*]}" >&2
    return 0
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

# The systemd user units of the package, and the files it must install, as
# dpkg -L lists them.
package_units=(/usr/lib/systemd/user/leap-update.service /usr/lib/systemd/user/leap-update.timer)
package_files=(/usr/bin/leap /usr/share/man/man1/leap.1.gz /usr/share/doc/leap/copyright
  /usr/share/bash-completion/completions/leap
  /usr/share/zsh/vendor-completions/_leap /usr/share/fish/vendor_completions.d/leap.fish
  "${package_units[@]}")

fail() { echo "build.sh: $*" >&2; exit 1; }

check_package_fields() {  # .deb
  [ "$(dpkg-deb -f "$1" Section)" = utils ] || fail "$1: the section is not utils"
  [ -n "$(dpkg-deb -f "$1" Description)" ] || fail "$1: no description"
  # dpkg-shlibdeps found the libraries the program links.
  dpkg-deb -f "$1" Depends | grep -q 'libc6' || fail "$1: no computed Depends"
}

# Checks the installed user units as systemd reads them (the program that
# ExecStart names must exist), and that installing enabled none of them.
check_units() {
  local runtime
  runtime=$(mktemp -d)
  # The user manager's runtime folder, which a root without a session has not.
  XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify "${package_units[@]}" ||
    { rm -rf "$runtime"; fail "systemd-analyze finds fault with the user units"; }
  rm -rf "$runtime"
  local program
  program=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' /usr/lib/systemd/user/leap-update.service)
  [ -x "$program" ] || fail "ExecStart names $program, which is not installed"
  [ -z "$(find /etc/systemd/user -name 'leap-update*' 2>/dev/null)" ] ||
    fail "installing the package enabled a user unit"
}

# Installs the package, checks what it installed and that the installed leap
# runs, then removes it again, also when a check fails.
try_package() {  # .deb
  (
    trap '"${sudo[@]}" dpkg -r leap >/dev/null' EXIT
    "${sudo[@]}" dpkg -i "$1" >/dev/null
    listed=$(dpkg -L leap)
    for f in "${package_files[@]}"; do
      grep -qx "$f" <<<"$listed" || fail "the package does not install $f"
    done
    ! readelf -S /usr/bin/leap | grep -q '\.symtab' || fail "/usr/bin/leap is not stripped"
    /usr/bin/leap --version | grep -q '^leap [0-9]' || fail "the installed leap does not run"
    check_units
    echo "build.sh: installed $1, checked $(wc -l <<<"$listed") paths, leap --version and the" \
      "user units, removing it" >&2
  )
  ! installed leap && [ ! -e /usr/bin/leap ] || fail "leap is still installed after dpkg -r"
  for f in "${package_units[@]}"; do
    [ ! -e "$f" ] || fail "$f is still installed after dpkg -r"
  done
}

# Says why each test of the last run in dir skipped: ctest only counts them,
# GoogleTest's output in ctest's log gives the reason on the line after
# "Skipped".
skip_reasons() {  # dir
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^\[ RUN      \] /{test=$4}
       /: Skipped$/{getline reason; if (reason == "" || reason ~ /^\[  SKIPPED \]/) reason = "(no reason given)"
                    print "skipped: " test ": " reason}' "$log" | sort
}

run_tests() {  # dir, ctest options...
  local dir=$1 status=0; shift
  # --no-tests=error: a build without tests must not pass for a green run.
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" "$@") || status=$?
  skip_reasons "$dir"
  return "$status"
}

# Runs the tests of the plain build again as `user`, as a user's session
# would: a clean environment, umask 002 (as Debian gives users with a group
# of their own), temporary files in a folder of the user's. The tests name
# the programs by their paths in the build, and ctest writes its log beside
# the test files it reads: the user gets copies of those in a folder of its
# own and runs the build's programs where they are.
run_tests_as() {  # user
  local user=$1 home work status=0
  [ -f "$test_dir/CTestTestfile.cmake" ] || fail "no tests in $test_dir: run ./build.sh build first"
  [ "$(id -u)" -eq 0 ] || fail "running the tests as another user needs root"
  home=$(getent passwd "$user" | cut -d: -f6) || fail "no user $user"
  [ -d "$home" ] || fail "$user has no home folder"
  runuser -u "$user" -- test -x "$PWD/$test_dir/leap" ||
    fail "$user cannot reach $PWD/$test_dir: every folder above it must be searchable by others"
  work=$(runuser -u "$user" -- mktemp -d "$home/leap-tests.XXXXXX")
  runuser -u "$user" -- sh -c 'cd "$1" && find . -name CTestTestfile.cmake -exec cp --parents {} "$2" \; &&
    mkdir "$2/tmp"' sh "$PWD/$test_dir" "$work"
  echo "build.sh: running the tests of $test_dir as $user, in $work" >&2
  runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin \
    ${LANG:+LANG="$LANG"} TMPDIR="$work/tmp" sh -c 'umask 002 && cd "$1" &&
      exec ctest --output-on-failure --no-tests=error -j "$2"' sh "$work" "$jobs" || status=$?
  skip_reasons "$work"
  if [ "$status" -eq 0 ]; then
    rm -rf "$work"
  else
    echo "build.sh: the log of that run is in $work/Testing/Temporary/LastTest.log" >&2
  fi
  return "$status"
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
  check)
    # clang-tidy needs only the compile database of a Linux build with the
    # benchmarks: configuring one is enough.
    install_missing "${build_packages[@]}" "${check_packages[@]}"
    cmake -S . -B "$check_dir" -DBUILD_TESTING=OFF -DLEAP_BENCH=ON >/dev/null
    LEAP_JOBS=$jobs tools/check_style.sh "$check_dir"
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$test_dir" -DBUILD_TESTING=ON -DLEAP_BENCH=ON -DLEAP_WERROR=ON
    run_tests "$test_dir"
    # The same tests again under the address and undefined-behaviour sanitizers.
    configure_and_build "$sanitize_dir" -DBUILD_TESTING=ON -DLEAP_WERROR=ON -DLEAP_SANITIZE=ON -DLEAP_BENCH=OFF
    run_tests "$sanitize_dir"
    ;;
  test-as)
    [ -n "${2:-}" ] || fail "test-as needs the name of the user to run the tests as"
    run_tests_as "$2"
    ;;
  windows)
    install_missing "${windows_packages[@]}"
    configure_and_build "$windows_dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DBUILD_TESTING=ON -DLEAP_WERROR=ON
    run_tests "$windows_dir"
    # leap.exe on wine's console, driven by the Linux build's terminal tests.
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build "$test_dir" -DBUILD_TESTING=ON -DLEAP_BENCH=ON -DLEAP_WERROR=ON \
      -DLEAP_WINDOWS_PROGRAM="$PWD/$windows_dir/leap.exe"
    run_tests "$test_dir" -R '^WineConsole\.'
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
  package)
    # A packager's build: the program's build dependencies only, GoogleTest
    # and libvterm not looked for.
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    configure_and_build "$package_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE
    ! grep -q '^[^#]*VTERM' "$package_dir/CMakeCache.txt" || fail "a build without tests looked for libvterm"
    rm -f "$package_dir"/leap_*.deb
    (cd "$package_dir" && cpack -G DEB >/dev/null)
    deb=$(echo "$package_dir"/leap_*.deb)
    [ -f "$deb" ] || fail "cpack made no package"
    check_package_fields "$deb"
    echo "build.sh: made $deb" >&2
    if installed leap || [ -e /usr/bin/leap ]; then
      echo "build.sh: leap is installed here already: the package is not tried" >&2
    elif ! may_be_root; then
      echo "build.sh: installing the package needs root: it is not tried" >&2
    else
      try_package "$deb"
    fi
    ;;
  *)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
