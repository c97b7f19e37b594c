// Small screen steps shared by the print manager's field-check exits: a
// refusal with its message, the refusal tone, and a text painted at a field's
// place of the form and written into its row's layout line.
#pragma once
#include <string>

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// MSG := text through the message line (WTKED100); MI(40) := the code it
// shows (99 for a "*" text, the warning code for a "-" text, 0 for a warning
// shown just before and now let pass).
void exit_message(MapInts& MI, const std::string& text, int se = 0);

// The tone of a refused value: 876 Hz for 2 clock ticks.
void refusal_tone();

// Waits for any key (the mouse does not end the wait).
void wait_for_key();

// The screen row and column of field f (from its position word MI(300 + f));
// false when the field is not on the map.
bool field_place(const MapInts& MI, int f, int& row, int& col);

// Prints `text` at row, col in fg on bg and writes it at the same column of
// the row's layout line MS(10 + row), and of MS(6) when that is the current
// field's row MI(21). The lines never grow.
void paint(MapInts& MI, MapTexts& MS, int row, int col, const std::string& text, int fg = 15, int bg = 0);

// The same at field f's place; nothing when the field is not on the map.
void paint_field(MapInts& MI, MapTexts& MS, int f, const std::string& text, int fg = 15, int bg = 0);

}  // namespace vardo
