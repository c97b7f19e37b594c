/*
 * Turns the statement text of map lines into numbers in the MI array. A physical line has its
 * comment cut and its continuations joined, then its "E" repeats are written out; the result is
 * parsed into groups, and each group is stored into cells at the offset of its context. The order
 * matters: a comment would hide the "," that marks a continuation, and an "E" left in the text is
 * parsed as an ordinary statement with cells of its own. Expansion and parsing read statements
 * through the same helpers, so both agree on where one ends. No state is kept here between calls;
 * the index functions work on the "M" line alone.
 */
#include "programs/printmgr/mapline.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "platform/runerror.hpp"

namespace vardo {

template <class T>
size_t MapArray<T>::check(long i) const {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (i < 0 || i >= static_cast<long>(v_.size())) subscript_error(i);
  return static_cast<size_t>(i);
}

// check is defined here and not in the header, so an array of another element type needs its own
// line here to link.
template class MapArray<int>;
template class MapArray<std::string>;
template class MapArray<double>;

void subscript_error(long i) {
  throw platform::RuntimeError(platform::rterr::kSubscriptOutOfRange,
                               "address element " + std::to_string(i) + " of a map array");
}

namespace {

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_separator(char c) { return c == ',' || c == ';'; }

// v with leading zeros in w characters (the rightmost w when longer).
std::string zeros(long v, long w) { return right(string_of(w, '0') + number_text(static_cast<double>(v)), w); }

// Reads the fields of a statement whose letter stands at column p of s; p ends
// on the first character behind what was read.
Statement read_statement(std::string_view s, long& p) {
  Statement st;
  st.letter = char_at(s, p);
  st.column = p;
  ++p;
  // The first digit behind "C" or "R" is always the selector: "R2015" is slot 2 with the field 015
  // = 15.
  if ((st.letter == 'C' || st.letter == 'R') && is_digit(char_at(s, p))) {
    st.selector = char_at(s, p) - '0';
    ++p;
  }
  // Only the first character of a field is tested; then its full width is taken. "D0520" gives the
  // fields 5 and 20, and a field may hold "-1". The first blank or other character ends the run,
  // and count tells how many fields were there. At the end of the text p may land beyond the last
  // character.
  for (int w : field_widths(st.letter)) {
    char c = char_at(s, p);
    if (!is_digit(c) && c != '-') break;
    st.fields[static_cast<size_t>(st.count++)] = static_cast<int>(val(mid(s, p, w)));
    p += w;
  }
  return st;
}

// Skips what stands behind a statement's fields up to the next letter or separator.
void skip_rest(std::string_view s, long& p) {
  const long n = static_cast<long>(s.size());
  while (p <= n && !is_letter(char_at(s, p)) && !is_separator(char_at(s, p))) ++p;
}

}  // namespace

// --- line layout ---------------------------------------------------------------------------------------

std::string cut_comment(std::string_view line) {
  long q = instr(kStatementColumn, line, "'");
  return q > 0 ? left(line, q - 1) : std::string(line);
}

bool continues(std::string_view line) {
  // Blanks behind the final "," are ignored, so padding does not break a continuation.
  std::string s = rtrim(mid(line, kStatementColumn));
  return !s.empty() && s.back() == ',';
}

bool join_continuation(std::string& line, std::string& next) {
  const long semi = instr(kStatementColumn, next, ";");
  if (semi == 0) {
    line += mid(next, kStatementColumn);
    // `next` is a map line of its own: its screen row in columns 1-80 stays, and only its
    // statements move.
    next = left(next, kStatementColumn - 1);
    return true;
  }
  // With the ";" at column 90 this takes 90 - 81 + 1 = 10 characters, the ";" included, so the
  // group is closed in the joined line.
  line += mid(next, kStatementColumn, semi - kStatementColumn + 1);
  long rest = semi + 1;
  while (char_at(next, rest) == ' ') ++rest;
  // What stood behind the ";" slides back to column 81, where the other functions expect
  // statements to begin.
  next = left(next, kStatementColumn - 1) + mid(next, rest);
  return false;
}

std::string expand_repeats(std::string_view line) {
  std::string s(line);
  long from = kStatementColumn;
  for (;;) {
    const long e = instr(from, s, "E");
    if (e == 0) break;
    long p = e;
    Statement rep = read_statement(s, p);
    skip_rest(s, p);
    // The "D" in front of it, with no "," in between.
    long d = 0;
    for (long q = e - 1; q >= kStatementColumn; --q) {
      char c = char_at(s, q);
      if (c == ',') break;
      if (c == 'D') {
        d = q;
        break;
      }
    }
    if (d == 0) {
      s = left(s, e - 1) + mid(s, p);
      // The text behind the dropped "E" has moved up to e, so the search goes on from there.
      from = e;
      continue;
    }
    // Everything from the "D" up to the "E" is repeated, other statements included. The "," put at
    // its end makes each copy a group of its own.
    std::string pattern = mid(s, d, e - d);
    if (!pattern.empty() && pattern.back() == ' ')
      pattern.back() = ',';
    else
      pattern += ',';
    const int count = rep.count > 0 ? rep.fields[0] : 0;
    // Steps that were not read are 0 and leave their field the same in each copy.
    const int steps[4] = {rep.fields[1], rep.fields[2], rep.fields[3], rep.fields[4]};
    // Positions counted from the "D": field number, screen column, record-number low part, start column.
    const long at[4] = {2, 4, 14, 17};
    const long width[4] = {2, 2, 3, 3};
    std::string copies;
    // The pattern is itself the first of `count`, so j starts at 1. "D0520 E0310" (count 3, field
    // step 1) gives "D0520,D0620,D0720,". A count of 0 or 1 leaves the pattern alone.
    for (int j = 1; j < count; ++j) {
      std::string c = pattern;
      for (int k = 0; k < 4; ++k) {
        // A short "D" lacks the later fields; they are left out rather than written beyond the
        // pattern.
        if (at[k] + width[k] - 1 > static_cast<long>(c.size())) continue;
        long v = static_cast<long>(val(mid(c, at[k], width[k]))) + static_cast<long>(j) * steps[k];
        // A sum too long for its columns loses its leading digits: 100 in two columns becomes
        // "00".
        mid_assign(c, at[k], zeros(v, width[k]));
      }
      copies += c;
    }
    s = left(s, d - 1) + pattern + copies + mid(s, p);
    // The search resumes behind the copies, so nothing is expanded twice.
    from = d + static_cast<long>(pattern.size() + copies.size());
  }
  return s;
}

// --- statements and groups -----------------------------------------------------------------------------

std::vector<int> field_widths(char letter) {
  // No list may exceed 15 widths, the size of Statement::fields, because read_statement does not
  // check it; "D" uses all 15.
  switch (letter) {
    case 'C': return {2, 2, 2, 2, 2, 2, 2, 2};
    case 'D': return {2, 2, 2, 1, 1, 1, 1, 2, 3, 3, 2, 1, 2, 2, 1};
    case 'E': return {2, 1, 1, 1, 1};
    case 'G': return {2, 2, 2, 2, 1, 1, 2, 2, 4, 4};
    case 'M': return {2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
    case 'P': return {1, 3, 3, 1};
    case 'R': return {3};
    default: return {};
  }
}

std::vector<StatementGroup> parse_groups(std::string_view text, long from) {
  std::vector<StatementGroup> groups;
  StatementGroup cur;
  auto close = [&] {
    // Empty groups are not stored, so doubled separators add nothing.
    if (!cur.empty()) groups.push_back(std::move(cur));
    cur.clear();
  };
  const long n = static_cast<long>(text.size());
  long p = std::max(from, 1L);
  while (p <= n) {
    char c = char_at(text, p);
    if (is_separator(c)) {
      close();
      ++p;
    } else if (is_letter(c)) {
      Statement st = read_statement(text, p);
      skip_rest(text, p);
      // Its fields have been consumed by then, so what follows the "P" starts a new group.
      if (st.letter == 'P') {
        close();  // never applied: it ends its group
      } else {
        cur.push_back(st);
      }
    } else {
      ++p;
    }
  }
  close();
  return groups;
}

// --- applying a group ----------------------------------------------------------------------------------

int apply_group(const StatementGroup& g, int offset, MapInts& MI) {
  // Both flags start afresh for each group, whereas MI(0) keeps its former value when the group
  // has no "R".
  MI[165] = 0;
  MI[166] = 0;
  bool first_r = true;
  int r0 = 0;
  for (size_t k = 0; k < g.size(); ++k) {
    const Statement& st = g[k];
    // Unread fields count as 0, so a short statement clears the rest of its cells instead of
    // leaving an earlier group's values.
    auto field = [&](int i) { return i < st.count ? st.fields[static_cast<size_t>(i)] : 0; };
    switch (st.letter) {
      case 'C': {
        // At kGroupLevel, block 1 starts at 98 - 42 + 8 = 64 and fills cells 64-71.
        const long base = 98 + offset + 8L * st.selector;
        for (int i = 0; i < 8; ++i) MI[base + i] = field(i);
        if (k > 0) MI[165] = -1;
        break;
      }
      case 'R': {
        const int code = st.selector * 1000 + field(0);
        MI[130 + offset + st.selector] = code;
        if (first_r) MI[0] = code;
        first_r = false;
        // A slot 0 code of 0 does not count, so a later non-zero one can still be returned.
        if (st.selector == 0 && r0 == 0) r0 = code;
        if (k > 0) MI[166] = -1;
        break;
      }
      case 'M':
        for (int i = 0; i < 10; ++i) MI[140 + i] = field(i);
        break;
      case 'G':
        for (int i = 0; i < 10; ++i) MI[150 + i] = field(i);
        break;
      case 'E':
        for (int i = 0; i < 5; ++i) MI[160 + i] = field(i);
        break;
      case 'D':
        // A "D" with 10 fields read writes 171-181, the last as 0, and leaves 182-185 untouched;
        // those change only when their field was read.
        for (int i = 0; i < 15; ++i)
          if (i < st.count || i < 11) MI[171 + i] = field(i);
        break;
      default:
        break;
    }
  }
  return r0;
}

// --- index entries -------------------------------------------------------------------------------------

long map_key(std::string_view m_line) {
  // Columns 82-85 hold the number and 86 the kind digit: "M01234" gives 123 x 10 + 4 = 1234.
  return static_cast<long>(val(mid(m_line, 82, 4))) * 10 + static_cast<long>(val(mid(m_line, 86, 1)));
}

double index_entry(std::string_view m_line, double position) {
  // Key 1234 at position 567 gives 12340000567. Positions must stay below 10,000,000 or they spill
  // into the key; a double holds such sums exactly.
  return static_cast<double>(map_key(m_line)) * 10000000.0 + position;
}

bool is_map_line(std::string_view line) { return char_at(line, kStatementColumn) == 'M'; }

}  // namespace vardo
