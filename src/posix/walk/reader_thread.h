// What a thread that lists directories for the walk does before it opens
// anything: the step that differs between Linux and macOS
// (reader_thread_linux.cpp, reader_thread_macos.cpp).
#pragma once

namespace leap::posix {

// Blocks every signal on the calling thread, so that a signal is handled on
// one of the program's own threads, which see the descriptors the program
// opened. On Linux the thread then takes a descriptor table of its own (a
// copy of the one it shared), so that its opens and closes no longer take
// the table's lock against the other threads; from then on a descriptor it
// opens means nothing on any other thread. Where that fails the thread
// goes on sharing the table.
void prepare_reader_thread();

}  // namespace leap::posix
