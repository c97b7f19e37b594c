#include "library/wtked019.hpp"

#include <string>

#include "library/basic.hpp"
#include "library/screentext.hpp"
#include "library/wtked018.hpp"

namespace vardo {

void WTKED019(int& row, int& col, int& len, int& fg, int& bg) {
  std::string buf = space(len);
  WTKED018(row, col, buf);
  print_at(row, col, buf, fg, bg);
}

}  // namespace vardo
