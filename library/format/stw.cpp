/*
 * Splits at the last "\"; the two parts joined give the path back.
 */
#include "library/format/stw.hpp"

namespace vardo {

std::string STW(const std::string& path, int part) {
  size_t k = path.rfind('\\');
  if (part == 0) return k == std::string::npos ? std::string() : path.substr(0, k + 1);
  return k == std::string::npos ? path : path.substr(k + 1);
}

}  // namespace vardo
