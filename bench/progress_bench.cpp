// The walk's progress line through the window layer to the terminal:
//
//   progress_bench [LINES]
//
// Writes LINES (default 1,000,000) progress lines as the walk does, one per
// directory, through the real terminal display, then prints the nanoseconds
// per line on standard output. Run it in a terminal: without one the lines go
// to standard error, which measures that path instead.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "posix/terminal/terminal_display.h"
#include "window/window_layer.h"

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
  leap::window_layer screen(*terminal);
  std::string path = "/home/user/projects/some/directory/name/";
  const std::size_t stem = path.size();
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < lines; ++i) {
    path.resize(stem);
    path += std::to_string(i);
    screen.write_formatted("Searching..%-65s\r", {path});
  }
  screen.write_text("\n");
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  std::printf("%ld progress lines, %.0f ns per line\n", lines,
              took.count() / static_cast<double>(lines));
  return 0;
}
