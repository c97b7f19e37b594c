/*
 * Both helpers build new strings and leave their input unchanged.
 */
#include "platform/text.hpp"

#include <cctype>

namespace platform {

std::string upper(std::string_view s) {
  std::string r(s);
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
  // which would be undefined.
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::string> split(std::string_view s, std::string_view separators) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (separators.find(c) != std::string_view::npos) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace platform
