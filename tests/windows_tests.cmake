# The tests of the Windows build: every test of the portable code (the
# program's logic, the window layer, the menu, the walk, the simulated PC) and
# the tests of the Windows backend, in one program that runs under wine when
# built on another system. The folders are named here: those of the POSIX
# backend (posix/), the end-to-end tests that drive a pseudo-terminal (e2e/)
# and the check of src/'s include table (architecture/) are not among them. A
# new folder of portable tests is added to this list.
set(LEAP_WINDOWS_TEST_FOLDERS error list menu run text walk window win32)
add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/googletest ${CMAKE_BINARY_DIR}/googletest)

file(GLOB_RECURSE LEAP_TEST_SUPPORT CONFIGURE_DEPENDS support/pc/*.cpp support/errors/*.cpp support/lists/*.cpp
  support/win32/*.cpp)
add_library(leap_test_support STATIC ${LEAP_TEST_SUPPORT})
target_include_directories(leap_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(leap_test_support PUBLIC leap_win32 gtest)

set(LEAP_TEST_SOURCES "")
foreach(folder ${LEAP_WINDOWS_TEST_FOLDERS})
  file(GLOB_RECURSE folder_tests CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  list(APPEND LEAP_TEST_SOURCES ${folder_tests})
endforeach()
# The console display's tests need a console: a program of their own, run in
# a pseudo-terminal when under wine.
set(LEAP_CONSOLE_TEST_SOURCES ${LEAP_TEST_SOURCES})
list(FILTER LEAP_CONSOLE_TEST_SOURCES INCLUDE REGEX "/console/console_display_test\\.cpp$")
list(REMOVE_ITEM LEAP_TEST_SOURCES ${LEAP_CONSOLE_TEST_SOURCES})
add_executable(leap_tests ${LEAP_TEST_SOURCES})
target_link_libraries(leap_tests PRIVATE leap_test_support gtest_main)
target_include_directories(leap_tests PRIVATE support/win32)
target_compile_definitions(leap_tests PRIVATE LEAP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(leap_tests leap)
if(TARGET wine_prefix)
  add_dependencies(leap_tests wine_prefix)
endif()

add_executable(leap_console_tests ${LEAP_CONSOLE_TEST_SOURCES})
target_link_libraries(leap_console_tests PRIVATE leap_test_support gtest_main)
if(TARGET wine_prefix)
  add_dependencies(leap_console_tests wine_prefix)
endif()
if(CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(LEAP_SCRIPT script REQUIRED)
  set_target_properties(leap_console_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_SOURCE_DIR}/win32/in_console.sh;${CMAKE_CROSSCOMPILING_EMULATOR}")
endif()

include(GoogleTest)
gtest_discover_tests(leap_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
gtest_discover_tests(leap_console_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
