/*
 * Maps one key and the current view to the menu's next status and view, keeping nothing itself, so
 * the caller must pass the returned view back in with the next key. Cursor moves leave all
 * clamping and scrolling to adjust_view.
 */
#include "menu/menu_keys.h"

#include "menu/list_utilities.h"

namespace leap {

namespace {

menu_step go_on(const menu_view& view) { return {menu_status::cont, view}; }

}  // namespace

menu_step handle_menu_key(const key& k, const menu_geometry& g, const menu_view& view,
                          const text_arena& items, const charset& chars) {
  // One row less than the window, so paging down from the last row puts the old item on the first;
  // with a single row it is 0 and the page keys do nothing.
  const int page = g.visible_lines - 1;
  switch (k.kind()) {
    case key_kind::esc:
      return {menu_status::esc, {0, -1}};
    case key_kind::function:
      if (k.function_number() == 10) return {menu_status::stop, view};
      return go_on(view);
    case key_kind::enter:
      return {menu_status::selection, view};
    case key_kind::character:
      // Tests whether there is a result, not its value, as index 0 is a valid pick.
      if (const auto index = find_item_by_char(k.text(), items, chars)) {
        return {menu_status::selection, show_item(g, view, *index)};
      }
      return go_on(view);
    case key_kind::home:
      return go_on({0, 0});
    case key_kind::end:
      return go_on({g.item_count - g.visible_lines, g.visible_lines - 1});
    case key_kind::up:
      return go_on(adjust_view(g, view.top, view.line - 1));
    case key_kind::down:
      return go_on(adjust_view(g, view.top, view.line + 1));
    case key_kind::page_up:
      return go_on(adjust_view(g, view.top, view.line - page));
    case key_kind::page_down:
      return go_on(adjust_view(g, view.top, view.line + page));
    default:
      return go_on(view);  // other function keys, Tab, Left, Right, Ins, Del and the rest
  }
}

}  // namespace leap
