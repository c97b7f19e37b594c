/*
 * Decides for each line of the guide whether it lies before, inside or after the wanted range and
 * leaves the answer in WK5 and WK6. The first call, while WK7 is 0, turns the two parameter fields
 * into limits in g_range; later calls move the position and compare it with them. Lines must come
 * in file order, skipped ones too, since the position depends on the headings or page marks seen
 * so far.
 */
#include "programs/printmgr/docrange.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/screen/wtked100.hpp"

namespace vardo {
namespace {

// The range and the position, made again whenever WK7 is 0.
struct Range {
  // Fixed width and leading zeros make text order equal to number order: chapter 3 paragraph 2 is
  // "00302" and sorts before "01000".
  std::string from, to;  // 5-character keys
  std::string position;  // the key of the current line
};
Range g_range;
ModuleReset g_reset{"DOCRANGE", [] { g_range = Range{}; }};

bool digit(char c) { return c >= '0' && c <= '9'; }

std::string digits(long n, long width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<size_t>(width) - std::min(s.size(), static_cast<size_t>(width)), '0') + right(s, width);
}

// Leading blanks and control characters off.
std::string stripped(const std::string& line) {
  // The cast keeps characters above 127, such as accented letters, from comparing as negative and
  // being cut off.
  size_t p = 0;
  while (p < line.size() && static_cast<unsigned char>(line[p]) <= ' ') ++p;
  return line.substr(p);
}

// The number (1-3 digits) or number.number (1-3 and 1-2 digits) of a field
// from its character 5; false for anything else.
bool field_value(const std::string& field, long& number, long& part, bool& has_part) {
  const std::string v = trim(mid(field, 5));
  const size_t dot = v.find('.');
  const std::string a = v.substr(0, dot), b = dot == std::string::npos ? "" : v.substr(dot + 1);
  auto all_digits = [](const std::string& s, size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
      if (!digit(c)) return false;
    return true;
  };
  if (!all_digits(a, 3)) return false;
  has_part = dot != std::string::npos;
  if (has_part && !all_digits(b, 2)) return false;
  number = static_cast<long>(val(a));
  part = has_part ? static_cast<long>(val(b)) : 0;
  return true;
}

void prepare() {
  auto& S = state();
  const std::string from = mid(S.CA, S.P21, 10), to = mid(S.CA, S.P21 + 11, 10);
  const bool pages = char_at(from, 1) == 'P' || char_at(to, 1) == 'P';
  S.WK7 = -1;
  S.WK8 = pages ? -1 : 0;
  g_range.from = "00000";
  g_range.to = pages ? "99900" : "99999";
  g_range.position = pages ? "00100" : "00000";
  long n = 0, p = 0;
  bool has_part = false;
  // A page has no paragraph part, so in page mode a value such as 3.2 is dropped and that end
  // stays open.
  if (field_value(from, n, p, has_part) && !(pages && has_part)) g_range.from = digits(n, 3) + digits(p, 2);
  if (field_value(to, n, p, has_part) && !(pages && has_part))
    g_range.to = digits(n, 3) + (pages ? "00" : has_part ? digits(p, 2) : "99");
  // Limits equal to the open ones count as no range, so 0 to 999 typed in full also lets every
  // line pass.
  const bool set = g_range.from != "00000" || g_range.to != (pages ? "99900" : "99999");
  S.WK9 = set ? -1 : 0;
  if (set) {
    // WTKED100 can change SE, so the run's own value is put back after the progress message.
    const int se = S.SE;
    S.MSG = "Preparazione stampa in corso...";
    WTKED100();
    S.SE = se;
  }
}

// The paragraph number d.p or dd.p at the start of a stripped line: its
// chapter and paragraph, or false.
bool paragraph(const std::string& s, long& chapter, long& par) {
  if (s.size() >= 4 && s[0] >= '1' && s[0] <= '9' && digit(s[1]) && s[2] == '.' && s[3] >= '1' && s[3] <= '9') {
    chapter = (s[0] - '0') * 10 + (s[1] - '0');
    par = s[3] - '0';
    return true;
  }
  if (s.size() >= 3 && digit(s[0]) && s[1] == '.' && s[2] >= '1' && s[2] <= '9') {
    chapter = s[0] - '0';
    par = s[2] - '0';
    return true;
  }
  return false;
}

}  // namespace

int page_mark(const std::string& line) {
  const std::string s = ltrim(line);
  if (lcase(left(s, 4)) != "pag.") return 0;
  const std::string n = trim(mid(s, 5));
  if (n.empty() || n.size() > 3) return 0;
  for (char c : n)
    if (!digit(c)) return 0;
  return static_cast<int>(val(n));
}

int chapter_heading(const std::string& line) {
  std::string s = stripped(line);
  while (!s.empty() && s.back() == '\r') s.pop_back();
  if (left(s, 9) != "Capitolo ") return -1;
  std::string n;
  // Reading stops at the first non-digit: "Capitolo 12 - x" gives 12. Chapter 0 is a valid result,
  // which is why no heading is -1.
  for (size_t i = 9; i < s.size() && digit(s[i]) && n.size() < 3; ++i) n += s[i];
  return n.empty() ? -1 : static_cast<int>(val(n));
}

void DOCRANGE(std::string& line, int count, bool preview) {
  auto& S = state();
  if (S.WK7 == 0) prepare();
  if (S.WK9 == 0) return;

  // The position of this line; a page mark moves it for the lines after it.
  std::string s = stripped(line);
  while (!s.empty() && s.back() == '\r') s.pop_back();
  int next_page = 0;
  if (S.WK8 != 0) {
    if (const int n = page_mark(s); n > 0) next_page = n + 1;
  } else if (const int c = chapter_heading(s); c >= 0) {
    g_range.position = digits(c, 3) + "00";
  } else {
    long chapter = 0, par = 0;
    // Inside chapter 3 a line starting with "5.1" is taken as plain text; without this test it
    // would jump the position ahead and could end the range.
    if (paragraph(s, chapter, par) && chapter == static_cast<long>(val(left(g_range.position, 3))))
      g_range.position = digits(chapter, 3) + digits(par, 2);
  }

  S.WK5 = g_range.from > g_range.position ? -1 : 0;
  // WK6 is not taken back here, so a later line with a smaller key stays outside.
  if (g_range.position > g_range.to) S.WK6 = -1;
  if (S.WK5 == 0 && S.WK6 == 0) S.WK11 = -1;
  // The position jumped over the whole range, as from "00200" to "00400" with only chapter 3
  // wanted. WK5 set beside WK6 shows that nothing was inside.
  if (S.WK6 != 0 && S.WK11 == 0) S.WK5 = -1;
  if (next_page > 0) g_range.position = digits(next_page, 3) + "00";

  if (S.WK5 == 0 && S.WK6 == 0 && S.WK10 == 0) {
    S.WK10 = -1;
    if (!preview && count > 1) line = std::string(static_cast<size_t>(count - 1), '\r') + line;
  }
}

}  // namespace vardo
