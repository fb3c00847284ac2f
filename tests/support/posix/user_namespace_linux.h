// Linux: mounts for a test run by an ordinary user, in a user namespace of
// the test process's own.
#pragma once

#include <string>

namespace leap::test_support {

// Puts the process, which must have one thread, in a new user and mount
// namespace where it may mount: the user is the same user inside (no
// privilege over any file), and the programs it starts run unprivileged as
// that user, seeing its mounts. Root's files show as nobody's there, which
// a program that trusts only folders of root's and the user's would refuse;
// so the namespace gets a root of its own, a tmpfs holding the folders on
// the way to temp_base() made by the user, with the rest of the real root
// and that folder bound in at the same paths. Gives why it cannot, or "".
std::string enter_user_namespace();

}  // namespace leap::test_support
