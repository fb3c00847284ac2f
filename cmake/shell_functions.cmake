# Embeds the shell glue of `leap --init SHELL` (shell/leap.*) in the program
# as a generated source, so the scripts are kept and checked as scripts and
# the program needs no file at run time.
#
#   leap_embed_shell_functions(TARGET NAMESPACE HEADER SHELL=FILE...)
#
# generates, in NAMESPACE, the function `shell_function` that HEADER
# declares: the text of FILE (in shell/) for the name SHELL, empty otherwise.
function(leap_embed_shell_functions target namespace header)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}_shell_functions.cpp)
  set(text "// Generated from shell/leap.* by cmake/shell_functions.cmake.\n")
  string(APPEND text "#include \"${header}\"\n\n")
  string(APPEND text "namespace ${namespace} {\n\n")
  string(APPEND text "std::string_view shell_function(std::string_view shell) {\n")
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 shell)
    list(GET parts 1 file)
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/shell/${file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
    file(READ ${script} body)
    string(FIND "${body}" ")leap_script\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${script} holds the raw string delimiter )leap_script\"")
    endif()
    string(APPEND text "  if (shell == \"${shell}\") return R\"leap_script(${body})leap_script\";\n")
  endforeach()
  string(APPEND text "  return {};\n}\n\n}  // namespace ${namespace}\n")
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}" @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()
