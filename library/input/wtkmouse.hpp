// The one wait for a key or a mouse click, and the hot-spot map that turns a
// click into the key code the screen under the mouse stands for.
//
// The map holds a 16-bit code for every cell: 0 a click there does nothing;
// -1 Enter; 1-99 key codes; 100 the clicked cell as 100 * row + column; above
// 100 a choice (a menu's rows count up by 100); below -31 types the character
// whose code is the absolute value. It is built from the built-in lists (one
// per kind of screen) or from a list in WKEY: 2-byte integers in groups of
// four, a rectangle that is cleared first, then entries (row, first column,
// last column, code), ended by a group whose row is 0. A negative row in the
// first entry keeps the palette.
//
// The map, the saved list and the modes live for the running program; every
// program starts with the mouse off until its first command.
#pragma once

namespace vardo {

// Command in KEY:
//   0, a positive value, or -1 to -100 other than -10 (once initialised):
//       wait for a key or a click. A key leaves its text in WKEY (one
//       character, or a zero byte and the scan code) and KEY 0; a click leaves
//       the cell's code in KEY and WKEY "" (a code below -31 gives its
//       character in WKEY and KEY 0).
//   -10: KEY := 100 * row + column of the last event or cursor placement.
//   -101 to -29999: list abs(KEY) becomes the saved list (built-in, else the
//       list in WKEY); the map is rebuilt only when it differs.
//   -30000: the map is rebuilt from the saved list.
//   -30001 to -30999: list abs(KEY) as a temporary list; the saved one stays.
//   -31000 and below: the driver is reset first, then as a temporary list.
// On the first call, a command resets the driver and turns the mouse on
// (-10 turns it off for the program instead; a first call without a command
// leaves it off); -(1000 * row + 10 * column + k) also places the mouse
// cursor and loads list 9900 + k, -1 to -19 load list 9900 + k, and -30001 to
// -30999 first place the cursor at the message position.
// On return KEY is never below -1.
void WTKMOUSE();

// The code of a map cell (0 off the map): for diagnostics and tests.
int hotspot_code(int row, int col);

}  // namespace vardo
