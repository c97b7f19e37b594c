// WTKED652: the colours of one cell of the text screen, so that a field can be
// handed to the field editor in the colours it already shows.
#pragma once

namespace vardo {

// row and col 1-based. Either below 1: fg := 7, bg := 0 (the screen is not
// read). Otherwise fg := the cell's foreground (+ 16 when it blinks), bg := its
// background. A row above 25 or a column above 80 raises run-time error 5.
void WTKED652(int& row, int& col, int& fg, int& bg);

}  // namespace vardo
