/*
 * Recolours part of a row by printing its own characters back over it.
 */
#include "library/screen/wtked019.hpp"

#include <string>

#include "library/core/basic.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked018.hpp"

namespace vardo {

void WTKED019(int& row, int& col, int& len, int& fg, int& bg) {
  // The buffer's length sets how many cells are read.
  std::string buf = space(len);
  WTKED018(row, col, buf);
  print_at(row, col, buf, fg, bg);
}

}  // namespace vardo
