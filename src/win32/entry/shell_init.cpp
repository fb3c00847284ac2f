#include "win32/entry/shell_init.h"

#include <windows.h>

#include <algorithm>

#include "win32/entry/shell_functions.h"

namespace leap::win32 {

std::string shell_glue(std::string_view shell) {
  std::string name(shell);
  // Folds A to Z only, independent of the locale: "PowerShell" becomes "powershell", the spelling
  // shell_function knows.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  std::string glue;
  for (const char c : shell_function(name)) {
    // Adds a CR before each LF whatever precedes it, so the script must be built in with bare LF
    // ends; CR LF would come out as CR CR LF.
    if (c == '\n') glue.push_back('\r');
    glue.push_back(c);
  }
  return glue;
}

std::string install_hint() {
  return "leap: the command prompt stays put; for PowerShell add to $PROFILE: "
         "Invoke-Expression (& leap.exe --init powershell | Out-String); for cmd save "
         "what leap --init cmd prints as leap.cmd on the PATH before leap.exe\n";
}

}  // namespace leap::win32
