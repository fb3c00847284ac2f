#include "menu/list_menu.h"

#include <string>

#include "error/run_error.h"
#include "menu/item_text.h"
#include "menu/list_utilities.h"
#include "menu/menu_keys.h"
#include "menu/menu_view.h"
#include "menu/read_key.h"

namespace leap {

namespace {

constexpr int kMenuWindow = 81;

// The size and place of the menu's window, fixed when it opens.
struct menu_layout {
  menu_geometry geometry;
  int inner_width;
  int outer_height, outer_width;
  int row, col;
};

// The screen must hold at least one item row and one column inside the
// frame; the window shows no more rows than the screen has room for and is
// no wider than the screen, so that long lists and long paths still fit.
// Its errors are list_menu's (`where`).
menu_layout lay_out(window_layer& screen, const menu_request& r, int item_count, int inner_width,
                    std::source_location where = std::source_location::current()) {
  const extent size = screen.screen_size();
  const int frame = r.frame_attr != 0 ? 2 : 0;
  if (size.rows == 0 && size.cols == 0) {
    throw run_error(error_number::window_does_not_fit,
                    "there is no terminal to show the list window on", where);
  }
  if (size.rows - frame < 1 || size.cols - frame < 1) {
    throw run_error(error_number::window_does_not_fit,
                    "the screen of " + std::to_string(size.rows) + " rows and " +
                        std::to_string(size.cols) +
                        " columns is too small for the list window, which needs " +
                        std::to_string(1 + frame) + " x " + std::to_string(1 + frame),
                    where);
  }
  menu_layout l{};
  l.geometry.item_count = item_count;
  l.geometry.visible_lines = smaller_of(smaller_of(item_count, r.max_lines), size.rows - frame);
  l.inner_width = smaller_of(inner_width, size.cols - frame);
  const auto outer = framed_size(r.frame_attr, l.geometry.visible_lines, l.inner_width);
  l.outer_height = outer.rows;
  l.outer_width = outer.cols;
  const position at = fit_on_screen(screen, r.row, r.col, l.outer_height, l.outer_width);
  l.row = at.row;
  l.col = at.col;
  return l;
}

// One open menu: its window, its view and the keys.
class open_menu {
 public:
  open_menu(window_layer& screen, const charset& chars, const menu_request& r, const menu_layout& l)
      : screen_(screen),
        chars_(chars),
        r_(r),
        g_(l.geometry),
        inner_width_(l.inner_width),
        highlight_(highlight_attr(r.window_attr)) {
    screen_.open_window(kMenuWindow, r.window_attr, r.frame_attr, r.title, l.row, l.col,
                        l.outer_height, l.outer_width);
    // Any start before the first item means the first item.
    view_ = adjust_view(g_, 0, r.start < 1 ? -1 : r.start - 1);
  }

  int run() {
    menu_status status = menu_status::cont;
    while (status == menu_status::cont) {
      draw_page();
      color_row(highlight_);
      screen_.move_cursor(view_.line, 0);
      const menu_step step = handle_menu_key(read_key(screen_), g_, view_, r_.items, chars_);
      color_row(r_.window_attr);
      previous_top_ = view_.top;
      view_ = step.view;
      status = step.status;
    }
    int choice = 0;
    if (status != menu_status::esc) {
      draw_page();  // a pick by character may have moved the page
      color_row(highlight_);
      choice = view_.top + view_.line + 1;
    }
    screen_.close_window();
    return choice;
  }

 private:
  // Rewrites every row when the page moved; the scroll first makes the move
  // show at once.
  void draw_page() {
    if (view_.top == previous_top_) return;
    screen_.scroll_window(view_.top - previous_top_, 0);
    std::string buffer;
    for (int row = 0; row < g_.visible_lines; ++row) {
      const std::string_view item = r_.items[static_cast<std::size_t>(view_.top + row)];
      screen_.write_field(row, 0, inner_width_, item_text(screen_, item, inner_width_, buffer));
    }
  }

  void color_row(int attr) { screen_.color_field(view_.line, 0, inner_width_, attr); }

  window_layer& screen_;
  const charset& chars_;
  const menu_request& r_;
  const menu_geometry g_;
  const int inner_width_;
  const int highlight_;
  menu_view view_{0, 0};
  int previous_top_ = -1;  // so that the first pass always draws
};

}  // namespace

std::optional<int> list_menu(window_layer& screen, const charset& chars,
                             const menu_request& request) {
  const int inner_width =
      larger_of(screen.text_width(request.title) + 4, longest_item(request.items, 0, screen));
  const int item_count = count_items(request.items);
  if (item_count == 0) return std::nullopt;
  const menu_layout layout = lay_out(screen, request, item_count, inner_width);
  return open_menu(screen, chars, request, layout).run();
}

}  // namespace leap
