// The parameter text of a statutory-books print, as the tests hand it over,
// the folder of their golden files, and the page and line of each row in an
// output.
#pragma once
#include <algorithm>
#include <filesystem>
#include <map>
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

// The page and line of each journal position as the output shows them: the
// page number ends heading line 1, a book line holds its line number at 1-5
// and the position at 7-14 ("vv-pp-rr"); the first line of a position counts.
inline std::map<std::string, std::string> printed_places(const std::string& out, long* last_line = nullptr) {
  std::map<std::string, std::string> places;
  std::string page;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\r', at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line[0] == '\x0c' || line[0] == '\x12' || line[0] == '\n')) line.erase(0, 1);
    if (line.find("* REGISTRO UNICO") != std::string::npos) {
      const std::string t = rtrim(line);
      page = t.substr(t.find_last_of(' ') + 1);
      continue;
    }
    if (line.size() < 14 || line[8] != '-' || line[11] != '-' || line[4] < '0' || line[4] > '9') continue;
    const std::string pos = line.substr(6, 2) + line.substr(9, 2) + line.substr(12, 2);
    if (last_line) *last_line = std::max(*last_line, static_cast<long>(val(line.substr(0, 5))));
    if (!places.count(pos)) places[pos] = pad(std::string(4 - std::min<size_t>(4, page.size()), ' ') + page, 4) + line.substr(0, 5);
  }
  return places;
}

}  // namespace vardo::test
