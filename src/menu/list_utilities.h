// The small routines with which the list menu sizes and places its window,
// colours its highlight bar and jumps to an item by a typed character.
//
// Items are any list of texts in display order, indexed from 0: a
// text_arena, a std::vector<std::string>, anything with size() whose
// elements convert to std::string_view. They are read, never copied.
// Integers are checked 32-bit values: a result outside that range is
// run-time error 1031.
#pragma once

#include <optional>
#include <string_view>

#include "menu/checked_int.h"
#include "text/charset.h"
#include "text/matching.h"
#include "window/window_layer.h"

namespace leap {

template <class Items>
concept item_list = requires(const Items& items) {
  items.size();
  { *items.begin() } -> std::convertible_to<std::string_view>;
  items.end();
};

// The larger of `start` and the widest item, in screen cells (a byte per
// cell on the PC; on a terminal the display width of the UTF-8 text).
template <item_list Items>
int longest_item(const Items& items, int start, const window_layer& screen) {
  int longest = start;
  for (std::string_view item : items) {
    // A text never takes more cells than it has bytes, so one no longer
    // than the widest so far need not be measured.
    if (item.size() <= static_cast<std::size_t>(longest < 0 ? 0 : longest)) continue;
    const int length = screen.text_width(item);
    if (length > longest) longest = length;
  }
  return longest;
}

template <item_list Items>
int count_items(const Items& items) {
  return checked_count(items.size(), steps::count_items);
}

inline int smaller_of(int a, int b) { return a <= b ? a : b; }
inline int larger_of(int a, int b) { return a >= b ? a : b; }

// Foreground and background swapped, intensity kept, blink cleared:
// 7 gives 0x70, 0x1F gives 0x79.
int highlight_attr(int attr);

// The outer size of a window with the given inside: 2 more each way when
// framed (frame_attr not 0).
extent framed_size(int frame_attr, int height, int width);

// A position at which a window of the given outer size ends on the screen:
// each of row and column lowered as far as needed, never raised, so a window
// larger than the screen gets a negative position (which open_window refuses).
position fit_on_screen(window_layer& screen, int row, int col, int height, int width);

// Whether `item` begins with `lower` (one character's bytes).
bool begins_with(std::string_view item, std::string_view lower);

// The item to jump to for the typed character `c` (its bytes): none for the
// blank; else the first item that contains c's upper-case form, by the
// chooser's matching rule (the PC: the item's bytes as they stand; POSIX:
// the item's upper-case form); else the first item that begins with c's
// lower-case form; else none.
template <item_list Items>
std::optional<int> find_item_by_char(std::string_view c, const Items& items, const charset& chars) {
  if (c == " ") return std::nullopt;
  const matcher upper(chars, chars.to_upper(c));
  int index = 0;
  for (std::string_view item : items) {
    if (upper.matches(item)) return index;
    index = checked_add(index, 1, steps::find_item_by_char);
  }
  const std::string lower = chars.to_lower(c);
  index = 0;
  for (std::string_view item : items) {
    if (begins_with(item, lower)) return index;
    index = checked_add(index, 1, steps::find_item_by_char);
  }
  return std::nullopt;
}

}  // namespace leap
