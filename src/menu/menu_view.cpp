#include "menu/menu_view.h"

namespace leap {

menu_view adjust_view(const menu_geometry& g, int top, int wanted) {
  const int last_row = g.visible_lines - 1;
  if (wanted >= 0 && wanted < g.visible_lines) return {top, wanted};  // within the page
  if (top + wanted >= g.item_count)
    return {g.item_count - g.visible_lines, last_row};  // past the end
  if (top + wanted < 0) return {0, 0};                  // before the first item
  if (wanted < 0) return {top + wanted, 0};             // scrolls in on the first row
  return {top + wanted - last_row, last_row};           // scrolls in on the last row
}

menu_view show_item(const menu_geometry& g, const menu_view& view, int index) {
  if (index < view.top) return {index, 0};
  if (index >= view.top + g.visible_lines)
    return {index - (g.visible_lines - 1), g.visible_lines - 1};
  return {view.top, index - view.top};
}

menu_view relaid_view(const menu_geometry& g, const menu_view& view) {
  const int item = view.top + view.line;
  const int line = view.line < g.visible_lines ? view.line : g.visible_lines - 1;
  const int last_top = g.item_count - g.visible_lines;
  const int top = item - line > last_top ? last_top : item - line;
  return {top, item - top};
}

}  // namespace leap
