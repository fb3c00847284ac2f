// Replacing a file as a whole: written to a temporary file in the same
// directory, flushed to disk, then renamed over the old one. A failure, a
// crash or an interrupt leaves the previous file whole, and the temporary
// file is removed (by the interrupt handlers, which a save tells of it:
// set_file_to_remove_on_interrupt, interrupt.h). On Linux the temporary file has no name until it
// is complete, so that even a run killed outright (SIGKILL, a power loss) leaves nothing behind;
// elsewhere, and where a killed run left a named temporary file anyway, the next save of that file
// removes it, unless a running save holds it (locked).
//
// The list folder is checked first (trusted_folder.h), and a list file
// that is not the user's own is not replaced. The new file is readable and
// writable by the user alone: mode 0600, or the old file's mode narrowed to
// that. A file that is read-only (no write permission for the user, or no
// write bit at all) is not replaced: 7005, access denied.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace leap::posix {

std::unique_ptr<file_writer> replace_file_atomically(const std::string& name);

}  // namespace leap::posix
