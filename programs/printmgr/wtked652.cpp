/*
 * Splits the attribute of one screen cell into foreground and background, with fixed colours for
 * positions below 1.
 */
#include "programs/printmgr/wtked652.hpp"

#include "library/screen/screentext.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {

void WTKED652(int& row, int& col, int& fg, int& bg) {
  // Tested before the upper limits: row 0 with column 200 gives 7 on 0, no error.
  if (row < 1 || col < 1) {
    fg = 7;
    bg = 0;
    return;
  }
  if (row > platform::Screen::kRows || col > platform::Screen::kCols)
    throw platform::RuntimeError(platform::rterr::kIllegalFunctionCall,
                                 "read the screen cell " + std::to_string(row) + "," + std::to_string(col));
  attribute_colours(platform::screen().get(row, col).attr, fg, bg);
}

}  // namespace vardo
