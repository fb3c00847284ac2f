// The terminal's state as the signal handlers need it: what to send and set
// to give the terminal back, and what to send to take it again after a
// suspension. Kept in plain static storage so that a handler can use it with
// async-signal-safe calls only (write and its wait, posix/io/write_fully.h;
// fcntl, tcsetattr).
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace leap::posix::terminal_guard {

// The most bytes kept of each sequence below.
inline constexpr std::size_t kSequenceCapacity = 512;

// The terminal the program draws on, with its modes as found.
void attach(int fd, const termios& found);
void detach();

// What the program has changed: the modes to use while they are changed
// (null: the modes as found) and the bytes that take and give back the
// screen (entering and leaving the alternate screen, hiding the cursor).
void set_modes(const termios* modes);
void set_screen_sequences(std::string_view take, std::string_view give_back);
// The bytes that clear the walk's progress line where it stands on the
// normal screen, sent when the terminal is given back; empty while none
// stands.
void set_progress_clear(std::string_view clear);

// Whether the program has changed the terminal (its modes or its screen),
// so that there is something to take again after a suspension.
bool taken();
// Whether this process's group is the terminal's foreground group.
bool in_foreground();

// Gives the terminal back now (from a handler or the normal path): leaves
// the program's screen, clears a progress line and sets the modes as found.
// A terminal whose output is stopped (Ctrl-S) takes no bytes; it gets a
// quarter of a second to take them, and then the modes are set all the
// same, so that a stopped terminal never holds an ending run.
void restore();
// Takes it again after a suspension.
void retake();

// A pipe whose read end becomes readable when a handler wants the key
// reader to wake (a resize, a resume); flags say which.
int wake_fd();
bool take_resized();
bool take_resumed();
void note(bool resized, bool resumed);

}  // namespace leap::posix::terminal_guard
