/*
 * One left-to-right scan builds the result under two flags, then fix-ups on the separator and the
 * width follow, so "1.234,50" with "," gives "1234,5" behind two blanks.
 */
#include "programs/printmgr/sto.hpp"

#include "library/core/basic.hpp"

namespace vardo {
namespace {

bool nonzero_digit(char c) { return c >= '1' && c <= '9'; }

// Whether no digit 1-9 stands from 1-based position p to the end.
bool zero_from(const std::string& text, long p) {
  for (long i = p; i <= static_cast<long>(text.size()); ++i)
    if (nonzero_digit(char_at(text, i))) return false;
  return true;
}

}  // namespace

std::string STO(const std::string& text, const std::string& sep) {
  const char mark = sep.empty() ? '\0' : sep[0];
  std::string out;
  bool significant = false;  // a digit 1-9 or the separator was met
  bool separated = false;
  for (long i = 1; i <= static_cast<long>(text.size()); ++i) {
    const char c = char_at(text, i);
    if (mark != '\0' && c == mark) {
      if (!separated) out += c;
      separated = significant = true;
    } else if (c == '0') {
      // Whole-part zeros stay once significant; after the separator a zero needs a later 1-9, so
      // "1,050" gives "1,05".
      if (significant && !(separated && zero_from(text, i))) out += c;
    } else if (nonzero_digit(c)) {
      out += c;
      significant = true;
    }
  }
  // Trailing mark first: "0,00" has left only ",", which must empty out here to become "0" below,
  // not "0,".
  if (mark != '\0' && !out.empty() && out.back() == mark) out.pop_back();
  if (mark != '\0' && !out.empty() && out.front() == mark) out = "0" + out;
  if (out.empty() && instr(text, "0") > 0) out.push_back('0');
  if (out.size() < text.size()) out = rpad(out, static_cast<long>(text.size()));
  return out;
}

}  // namespace vardo
