// Repainting a stretch of a screen row in new colours.
#pragma once

namespace vardo {

// Reads len characters at row, col (WTKED018) and prints them again there in
// fg on bg.
void WTKED019(int& row, int& col, int& len, int& fg, int& bg);

}  // namespace vardo
