// The screen stack: up to four saved screen rectangles, so that pop-up boxes,
// menus and notices can put back what was under them.
//
// Each level keeps the rectangle's corners, its characters row by row, and its
// colours as runs (length, attribute byte); a run never crosses the end of a
// row, and a level holds at most 700 runs. The stack lives for the running
// program: it is emptied before every program starts.
#pragma once

namespace vardo {

// r1 > 0: pushes the rectangle r1,c1 - r2,c2 (rows 1-25, columns 1-80); with
//   four levels in use nothing happens. A rectangle that needs more than 700
//   colour runs prints "*Tabella WTKED608 insufficiente!" at row 1, column 31
//   in 15 on 0 and beeps; the level still counts as pushed and holds the runs
//   stored up to there (its pop repaints those cells only).
// r1 = 0: pops: repaints the top level's rectangle exactly as it was saved
//   (characters, colours, blink), drops it and returns the corners of the
//   level now on top in r1, c1, r2, c2 (zeros when none is left, or when the
//   stack was empty).
void WTKED608(int& r1, int& c1, int& r2, int& c2);

// Levels in use (0-4), and the number of colour runs kept by the top level
// (0 when the stack is empty): for diagnostics and tests.
int screen_stack_depth();
int screen_stack_runs();

}  // namespace vardo
