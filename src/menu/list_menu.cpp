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

// The size and place of the menu's window, fixed when it opens and again
// when the screen changes size.
struct menu_layout {
  menu_geometry geometry;
  int inner_width;
  int outer_height, outer_width;
  int row, col;
};

// On a screen that refuses a window larger than itself (the PC), the window
// has every row up to max_lines and the width of its widest text, and
// open_window refuses it with 1201 where it does not fit. On one that fits
// windows to itself, the window shows no more rows than the screen has room
// for and is no wider than the screen, so that long lists and long paths
// still fit; nothing when the screen cannot hold even one item row and one
// column inside the frame.
std::optional<menu_layout> lay_out(window_layer& screen, const menu_request& r, int item_count,
                                   int natural_width) {
  menu_layout l{};
  l.geometry.item_count = item_count;
  l.geometry.visible_lines = smaller_of(item_count, r.max_lines);
  l.inner_width = natural_width;
  if (screen.fits_windows_to_screen()) {
    const extent size = screen.screen_size();
    const int frame = r.frame_attr != 0 ? 2 : 0;
    if (size.rows - frame < 1 || size.cols - frame < 1) return std::nullopt;
    l.geometry.visible_lines = smaller_of(l.geometry.visible_lines, size.rows - frame);
    l.inner_width = smaller_of(l.inner_width, size.cols - frame);
  }
  const auto outer = framed_size(r.frame_attr, l.geometry.visible_lines, l.inner_width);
  l.outer_height = outer.rows;
  l.outer_width = outer.cols;
  const position at = fit_on_screen(screen, r.row, r.col, l.outer_height, l.outer_width);
  l.row = at.row;
  l.col = at.col;
  return l;
}

// Why the menu cannot open on this screen at all, as the message of its 1201.
std::string why_the_menu_cannot_open(window_layer& screen, const menu_request& r) {
  const extent size = screen.screen_size();
  if (size.rows == 0 && size.cols == 0) return "there is no terminal to show the list window on";
  const int least = r.frame_attr != 0 ? 3 : 1;
  return "the screen of " + std::to_string(size.rows) + " rows and " + std::to_string(size.cols) +
         " columns is too small for the list window, which needs " + std::to_string(least) + " x " +
         std::to_string(least);
}

// One open menu: its window, its view and the keys. While the screen is
// too small for the window (after it shrank), nothing is shown and only Esc
// acts, so that no key can choose an item the user cannot see.
class open_menu {
 public:
  open_menu(window_layer& screen, const charset& chars, const menu_request& r, const menu_layout& l,
            int natural_width)
      : screen_(screen),
        chars_(chars),
        r_(r),
        natural_width_(natural_width),
        highlight_(highlight_attr(r.window_attr)) {
    show(l);
    // Any start before the first item means the first item.
    view_ = adjust_view(g_, 0, r.start < 1 ? -1 : r.start - 1);
  }

  int run() {
    menu_status status = menu_status::cont;
    while (status == menu_status::cont) {
      if (shown_) {
        draw_page();
        color_row(highlight_);
        screen_.move_cursor(view_.line, 0);
      }
      const key k = read_key(screen_, chars_);
      if (k.kind() == key_kind::redraw) {
        lay_out_again();
      } else if (!shown_) {
        if (k.kind() == key_kind::esc) status = menu_status::esc;
      } else {
        const menu_step step = handle_menu_key(k, g_, view_, r_.items, chars_);
        color_row(r_.window_attr);
        previous_top_ = view_.top;
        view_ = step.view;
        status = step.status;
      }
    }
    int choice = 0;
    if (status != menu_status::esc) {
      draw_page();  // a pick by character may have moved the page
      color_row(highlight_);
      choice = view_.top + view_.line + 1;
    }
    if (shown_) {
      screen_.close_window();
    } else {
      screen_.close_every_window();
    }
    return choice;
  }

 private:
  void show(const menu_layout& l) {
    g_ = l.geometry;
    inner_width_ = l.inner_width;
    screen_.open_window(kMenuWindow, r_.window_attr, r_.frame_attr, r_.title, l.row, l.col,
                        l.outer_height, l.outer_width);
    shown_ = true;
    previous_top_ = -1;  // so that the next pass draws every row
  }

  // The screen changed size (or is to be drawn anew): the window is laid out
  // for it again, the same item highlighted and in view, or hidden until the
  // screen is large enough again.
  void lay_out_again() {
    screen_.restart_windows();
    shown_ = false;
    const std::optional<menu_layout> l = lay_out(screen_, r_, g_.item_count, natural_width_);
    if (!l) return;
    show(*l);
    view_ = relaid_view(g_, view_);
  }

  // Rewrites every row when the page moved; the scroll first makes the move
  // show at once.
  void draw_page() {
    if (view_.top == previous_top_) return;
    screen_.scroll_window(view_.top - previous_top_, 0);
    std::string buffer;
    for (int row = 0; row < g_.visible_lines; ++row) {
      const int index = view_.top + row;
      const std::string_view item = r_.items[static_cast<std::size_t>(index)];
      screen_.write_field(row, 0, inner_width_,
                          item_text(screen_, chars_, item, inner_width_, buffer));
    }
  }

  void color_row(int attr) { screen_.color_field(view_.line, 0, inner_width_, attr); }

  window_layer& screen_;
  const charset& chars_;
  const menu_request& r_;
  const int natural_width_;  // the widest text, the window's width where it fits
  const int highlight_;
  menu_geometry g_{};
  int inner_width_ = 0;
  bool shown_ = false;
  menu_view view_{0, 0};
  int previous_top_ = -1;
};

}  // namespace

std::optional<int> list_menu(window_layer& screen, const charset& chars,
                             const menu_request& request) {
  const int natural_width =
      larger_of(screen.text_width(request.title) + 4, longest_item(request.items, 0, screen));
  const int item_count = count_items(request.items);
  if (item_count == 0) return std::nullopt;
  if (const std::string_view why = screen.why_no_windows(); !why.empty()) {
    throw run_error(error_number::window_does_not_fit,
                    "the list window cannot be shown: " + std::string(why), steps::list_menu);
  }
  const std::optional<menu_layout> layout = lay_out(screen, request, item_count, natural_width);
  if (!layout) {
    throw run_error(error_number::window_does_not_fit, why_the_menu_cannot_open(screen, request),
                    steps::list_menu);
  }
  return open_menu(screen, chars, request, *layout, natural_width).run();
}

}  // namespace leap
