// The one exception type of the program: a numbered run-time error.
//
// Thrown where a step fails, never caught on the way, and caught once at the
// top by the error report, which prints the number, the message and the place
// and ends the run with exit status number % 256.
//
// The place is the routine of the run that failed, as a user reads it
// ("load_directory_list", "scan_tree", "open_window"), never a helper inside
// it. It is fixed when the error is made and travels with it, so an error
// made on a worker thread of the walk names its place as well as one made on
// the main thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace leap {

// Error numbers the program itself raises (file-system errors are
// dos_error_base plus the MS-DOS error code).
namespace error_number {
inline constexpr int memory_exhausted = 1002;
inline constexpr int integer_overflow = 1031;
inline constexpr int no_such_drive = 1108;
inline constexpr int format_argument_left = 1109;
inline constexpr int disk_full = 1112;
inline constexpr int window_does_not_fit = 1201;
inline constexpr int outside_window = 1202;
inline constexpr int bad_window_number = 1203;
inline constexpr int no_window_to_close = 1209;
inline constexpr int no_opening_quote = 1403;
inline constexpr int bad_record_name = 1407;
inline constexpr int no_opening_parenthesis = 1408;
inline constexpr int no_closing_parenthesis = 1409;
inline constexpr int dos_error_base = 7000;
inline constexpr int file_not_found = 7002;
inline constexpr int path_not_found = 7003;
inline constexpr int access_denied = 7005;
}  // namespace error_number

// A routine of the run, named outright, as the report shows it. A helper
// raises its errors in the name of the routine it serves, which its caller
// passes on: reading a list file fails in load_directory_list, whichever
// system call of the backend it was; a sum that overflows while a window is
// sized fails in framed_size, not in the checked arithmetic. The names are
// what users read, so a C++ function can be renamed without changing them.
struct run_step {
  std::string_view name;
};

namespace steps {
inline constexpr run_step leap_main{"leap_main"};
inline constexpr run_step dispatch_command{"dispatch_command"};
inline constexpr run_step file_exists{"file_exists"};
inline constexpr run_step load_directory_list{"load_directory_list"};
inline constexpr run_step save_directory_list{"save_directory_list"};
inline constexpr run_step scan_tree{"scan_tree"};
inline constexpr run_step change_directory{"change_directory"};
inline constexpr run_step print_list{"print_list"};
// The window layer's operations, each named for itself.
inline constexpr run_step open_window{"open_window"};
inline constexpr run_step close_window{"close_window"};
inline constexpr run_step write_field{"write_field"};
inline constexpr run_step color_field{"color_field"};
inline constexpr run_step move_cursor{"move_cursor"};
inline constexpr run_step attr_at{"attr_at"};
inline constexpr run_step write_formatted{"write_formatted"};
// The list menu and the routines that size and search its list.
inline constexpr run_step list_menu{"list_menu"};
inline constexpr run_step count_items{"count_items"};
inline constexpr run_step framed_size{"framed_size"};
inline constexpr run_step fit_on_screen{"fit_on_screen"};
inline constexpr run_step find_item_by_char{"find_item_by_char"};
}  // namespace steps

class run_error : public std::runtime_error {
 public:
  // `message` says in words what went wrong and names the file or thing;
  // `step` is where it arose. There is no default, so that no raising site
  // can name itself by accident.
  run_error(int number, const std::string& message, run_step step);

  int number() const { return number_; }
  // The routine that failed, as a bare name ("load_directory_list").
  const std::string& place() const { return place_; }

 private:
  int number_;
  std::string place_;
};

}  // namespace leap
