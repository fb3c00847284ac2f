# The Windows console backend (src/win32/), built with mingw-w64 (see
# cmake/mingw-w64-x86_64.cmake). It needs nothing beyond the compiler's own
# Windows headers and libraries: no pkg-config, curses or libvterm.

# One leap.exe with nothing beside it: the C++ and thread runtimes linked in.
add_link_options(-static)

file(GLOB_RECURSE LEAP_WIN32_SOURCES CONFIGURE_DEPENDS src/win32/*.cpp)
list(FILTER LEAP_WIN32_SOURCES EXCLUDE REGEX "/entry/main\\.cpp$")
add_library(leap_win32 STATIC ${LEAP_WIN32_SOURCES})
target_link_libraries(leap_win32 PUBLIC leap_logic Threads::Threads)
# The wide-character ("W") system calls throughout, Windows 10's API, and
# windows.h without the min and max macros that clash with the standard library.
target_compile_definitions(leap_win32 PUBLIC LEAP_VERSION="${PROJECT_VERSION}" UNICODE _UNICODE
  WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
include(cmake/shell_functions.cmake)
leap_embed_shell_functions(leap_win32 leap::win32 win32/entry/shell_functions.h
  cmd=leap.cmd powershell=leap.ps1)

# The manifest that lets the program use long paths where the system allows
# them (windows_file_system::longest_path asks).
enable_language(RC)
add_executable(leap src/win32/entry/main.cpp src/win32/entry/leap.rc)
target_link_libraries(leap PRIVATE leap_win32)

# Built on another system, the tests run under wine, in a prefix of their
# own in the build folder. wineboot makes it once, before any test starts,
# since a fresh prefix takes seconds to come up and tests must not race for it.
# It runs with no display and no input (as in CI): the offers to install
# wine's .NET and HTML engines are turned off, and a boot that hangs is
# stopped.
if(CMAKE_CROSSCOMPILING)
  find_program(LEAP_WINE wine)
  if(LEAP_WINE)
    set(LEAP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${LEAP_WINE_PREFIX} WINEDEBUG=-all
      ${LEAP_WINE})
    add_custom_command(OUTPUT ${LEAP_WINE_PREFIX}/system.reg
      COMMAND env -u DISPLAY WINEPREFIX=${LEAP_WINE_PREFIX} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= timeout 300 ${LEAP_WINE} wineboot --init
      COMMAND env WINEPREFIX=${LEAP_WINE_PREFIX} timeout 300 wineserver --wait
      COMMENT "Making the wine prefix for the Windows tests")
    add_custom_target(wine_prefix DEPENDS ${LEAP_WINE_PREFIX}/system.reg)
  endif()
endif()
