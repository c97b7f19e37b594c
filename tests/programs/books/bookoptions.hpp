// The parameter text of a statutory-books print, as the tests hand it over,
// and the folder of their golden files.
#pragma once
#include <filesystem>
#include <string>

#include "library/core/basic.hpp"

namespace vardo::test {

inline std::filesystem::path books_golden(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "golden" / name;
}

// Options: start, end (+15), first page (+37), first line (+45), carried
// debit (+53) and credit (+68), "E" (+103).
inline std::string book_options(const std::string& from, const std::string& to,
                                const std::string& debit = "000000000000", const std::string& credit = "000000000000") {
  std::string o(110, ' ');
  mid_assign(o, 1, from);
  mid_assign(o, 16, to);
  mid_assign(o, 38, "00001");
  mid_assign(o, 46, "00001");
  mid_assign(o, 54, debit);
  mid_assign(o, 69, credit);
  mid_assign(o, 104, "E");
  return o;
}

}  // namespace vardo::test
