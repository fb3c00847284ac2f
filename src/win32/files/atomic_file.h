// Replacing a file as a whole on Windows: written to a new temporary file in
// the same directory, flushed to disk, then moved over the old one with
// MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). A full
// disk, a failure or an interrupt leaves the previous file whole, and the
// temporary file is removed.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace leap::win32 {

std::unique_ptr<file_writer> replace_file_atomically(const std::string& name);

// Removes the temporary file of a save under way, if there is one: the
// console control handler calls it before the program ends on Ctrl-C.
void remove_pending_temporary_file();

}  // namespace leap::win32
