// Small services that the exits of the entry forms share: the place of a
// field from its position word, skipping and opening fields, painting into
// the screen and the layout lines, and the message line.
#pragma once
#include <string>

#include "programs/printmgr/mapline.hpp"

namespace vardo::formcells {

// Row and column of field k from its position word MI(300 + k) (row x 1000 +
// column, plus 100 while it holds a value). A skipped field's word is
// negative: its absolute value gives the place.
int field_row(const MapInts& MI, int k);
int field_col(const MapInts& MI, int k);
// Whether field k holds a value (the +100 of its word).
bool holds_value(const MapInts& MI, int k);

// Field k is skipped (its word negative) or can be entered (positive).
void skip_field(MapInts& MI, int k);
void open_field(MapInts& MI, int k);

// Prints text at row, col in fg on bg; cells off the screen are not written.
void paint(int row, int col, const std::string& text, int fg, int bg);
// Puts text into the layout line of screen row `row` (MS(10 + row)) at col,
// by MID$'s rule (the line never grows).
void put_layout(MapTexts& MS, int row, int col, const std::string& text);

// Shows `text` (a text or an archive message number) on the message line
// with SE 0 on entry and returns the SE the message line left.
int show(const std::string& text);

}  // namespace vardo::formcells
