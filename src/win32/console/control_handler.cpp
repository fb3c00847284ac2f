#include "win32/console/control_handler.h"

#include <windows.h>

#include <mutex>

#include "error/exit_status.h"
#include "win32/files/atomic_file.h"

namespace leap::win32 {

namespace {

std::mutex restorer_mutex;
std::function<void()> restorer;

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;  // log-off and shut-down: the system's own handling
  }
  {
    const std::lock_guard lock(restorer_mutex);
    if (restorer) restorer();
  }
  remove_pending_temporary_file();
  ExitProcess(exit_status::console_interrupted);
}

}  // namespace

void install_control_handler() { SetConsoleCtrlHandler(on_control, TRUE); }

void set_console_restorer(std::function<void()> restore) {
  const std::lock_guard lock(restorer_mutex);
  restorer = std::move(restore);
}

}  // namespace leap::win32
