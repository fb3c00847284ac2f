# Whether the packages the tests need are there. A configure that did not ask
# for the tests by name (-DBUILD_TESTING=ON) and misses one builds the
# program alone, says in one line what was missing, and turns BUILD_TESTING
# off in the cache, so that a later configure asks for the tests by name
# once the packages are installed. One that asked for them fails as before,
# on the first package tests/ finds missing.
#
# Sets LEAP_TEST_PACKAGES_MISSING to the missing packages' names, Debian's.
function(leap_find_test_packages)
  set(missing "")
  if(WIN32)
    if(NOT EXISTS "${LEAP_GTEST_SOURCE}/CMakeLists.txt")
      list(APPEND missing "googletest (GoogleTest's sources in ${LEAP_GTEST_SOURCE})")
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND missing libgtest-dev)
    endif()
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(LEAP_PROBE_VTERM QUIET vterm)
    endif()
    if(NOT PKG_CONFIG_FOUND)
      list(APPEND missing "pkg-config (to find libvterm)")
    elseif(NOT LEAP_PROBE_VTERM_FOUND)
      list(APPEND missing libvterm-dev)
    endif()
  endif()
  set(LEAP_TEST_PACKAGES_MISSING "${missing}" PARENT_SCOPE)
endfunction()
