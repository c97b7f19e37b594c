/*
 * Works on a copy from the left; the first significant digit ends the loop.
 */
#include "library/format/stb.hpp"

namespace vardo {

std::string STB(const std::string& s) {
  std::string r = s;
  for (auto& c : r) {
    if (c >= '1' && c <= '9') break;
    c = ' ';
  }
  return r;
}

}  // namespace vardo
