/*
 * Copies characters without their colours from the screen into the caller's buffer.
 */
#include "library/screen/wtked018.hpp"

#include "platform/screen.hpp"

namespace vardo {

void WTKED018(int& row, int& col, std::string& buf) {
  const auto& s = platform::screen();
  for (size_t i = 0; i < buf.size(); ++i) {
    long c = static_cast<long>(col) + static_cast<long>(i);
    // The column is tested first, so get sees only 1-80.
    buf[i] = c >= 1 && c <= platform::Screen::kCols ? static_cast<char>(s.get(row, static_cast<int>(c)).ch) : ' ';
  }
}

}  // namespace vardo
