// A test-only program that drives the terminal display and the window layer
// without the rest of the program, so the terminal tests can watch one
// behaviour at a time in a pseudo-terminal.
//
//   screen_probe window     text, a framed window with a title and a bar;
//                           shows each key read as "key N: NAME" until 'q',
//                           and how often it was drawn anew (resize, Ctrl-L)
//   screen_probe error      a window, then a run-time error and its report
//   screen_probe cursor     writes "abc" and reports the cursor
//   screen_probe progress N N progress lines, then "done"
//   screen_probe save FILE  starts replacing FILE, then waits for a key
//   screen_probe overflow   fits a window taller than any integer on the screen
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "error/exit_status.h"
#include "error/run_error.h"
#include "menu/list_utilities.h"
#include "menu/read_key.h"
#include "posix/files/atomic_file.h"
#include "posix/terminal/terminal_display.h"
#include "text/utf8_charset.h"
#include "window/window_layer.h"

namespace {

void open_probe_window(leap::window_layer& screen) {
  screen.open_window(1, 7, 7, "Probe title", 2, 4, 10, 40);
  screen.write_field(0, 0, 38, "attribute 7 text");
  screen.write_field(1, 0, 38, "highlighted bar");
  screen.color_field(1, 0, 38, leap::highlight_attr(7));
  screen.write_field(2, 0, 38, "wide: \xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81 end");
  screen.write_field(3, 0, 38, "colour");
  screen.color_field(3, 0, 6, 0x1E);
}

void show_keys(leap::window_layer& screen) {
  const leap::utf8_charset chars;
  screen.write_text("before window\n");
  open_probe_window(screen);
  int redraws = 0;
  for (int n = 1;; ++n) {
    screen.move_cursor(1, 0);
    const leap::key k = leap::read_key(screen, chars);
    if (k == leap::key::character("q")) break;
    if (k.kind() == leap::key_kind::redraw) {  // the same window, drawn anew
      screen.restart_windows();
      open_probe_window(screen);
      screen.write_field(6, 0, 38, "redraws: " + std::to_string(++redraws));
      --n;
      continue;
    }
    screen.write_field(5, 0, 38, "key " + std::to_string(n) + ": " + leap::key_name(k));
  }
  screen.close_window();
  screen.write_text("after window\n");
}

void fail_in_window(leap::window_layer& screen) {
  screen.open_window(1, 7, 7, "Doomed", 1, 1, 5, 20);
  screen.get_char();
  screen.write_field(9, 0, 1, "x");
}

void report_cursor(leap::window_layer& screen) {
  screen.write_text("abc");
  const leap::position at = screen.cursor_at();
  screen.write_formatted("[%s]\n", {std::to_string(at.row) + "," + std::to_string(at.col) +
                                    " attr " + std::to_string(screen.attr_at(at.row, at.col))});
}

void progress(leap::window_layer& screen, int lines) {
  for (int i = 0; i < lines; ++i) {
    screen.write_formatted("Searching..%-65s\r", {"/dir/" + std::to_string(i)});
  }
  screen.write_text("\ndone\n");
}

void save_and_wait(leap::window_layer& screen, const std::string& file) {
  std::unique_ptr<leap::file_writer> writer = leap::posix::replace_file_atomically(file);
  writer->write("half a list");
  screen.write_text("saving\n");
  screen.get_char();
  writer->finish();
}

// An overflow while a window is placed: error 1031, named for fit_on_screen.
void overflow(leap::window_layer& screen) { leap::fit_on_screen(screen, 0, 0, INT_MIN, 1); }

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "window";
  std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
  leap::window_layer screen(*terminal);
  try {
    if (mode == "window") show_keys(screen);
    if (mode == "error") fail_in_window(screen);
    if (mode == "cursor") report_cursor(screen);
    if (mode == "save" && argc > 2) save_and_wait(screen, argv[2]);
    if (mode == "progress") progress(screen, argc > 2 ? std::atoi(argv[2]) : 1000);
    if (mode == "overflow") overflow(screen);
  } catch (const leap::run_error& e) {
    screen.write_error_report("Run-time error in " + e.place(),
                              "Error " + std::to_string(e.number()) + ": " + e.what());
    return leap::exit_status::for_error(e.number());
  }
  return 0;
}
