// The PC keyboard's scan codes for the keys without a character code: what
// get_char() gives after its 0 (display.h). Every keyboard backend (the
// terminal's key sequences, the Windows console's key records, the simulated
// PC) speaks them, and read_key turns them into key values.
#pragma once

namespace leap::scan_code {

inline constexpr int ctrl_2 = 3;  // Ctrl-2 (Ctrl-@, Ctrl-Space): character 0 itself
inline constexpr int alt_a = 30;
inline constexpr int shift_tab = 15;
inline constexpr int f1 = 59;  // F1-F10: 59-68
inline constexpr int f10 = 68;
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int page_up = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int page_down = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int shift_f1 = 84;  // Shift-F1 to Shift-F10: 84-93
inline constexpr int ctrl_f1 = 94;   // Ctrl-F1 to Ctrl-F10: 94-103
inline constexpr int ctrl_f10 = 103;
inline constexpr int alt_f1 = 104;  // Alt-F1 to Alt-F10: 104-113
inline constexpr int ctrl_left = 115;
inline constexpr int ctrl_right = 116;
inline constexpr int ctrl_end = 117;
inline constexpr int ctrl_page_down = 118;
inline constexpr int ctrl_home = 119;
inline constexpr int ctrl_page_up = 132;

}  // namespace leap::scan_code
