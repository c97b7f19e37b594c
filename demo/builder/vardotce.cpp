// Writer of the EU heading table VARDOTCE and of the valid-code list VARDOCEE
// (".tce" sources), read by the EU-format balance sheet.
//
// Source: "#" comments; "@table DOSPATH" and "@codes DOSPATH" (the two
// targets); "code nnn text" lines, one per valid code (VARDOCEE: "nnn" + a
// blank + the text); then "row" lines, one per heading row, fields split by
// "|":
//   row level | control | items | print | detail | variant | label | description
// level a digit 0-5 ("$" rows: the variant digit 2 or 4); control one of
// " $*=HL" or "~" for CHR(241); items up to four blank-separated items of at
// most four characters ("+211", "-100", ":199" after a code, "+M04", ">M4",
// "#M05", "=M04", ">T03"); print one of " XSsTtUu"; detail a digit or blank;
// variant "E", "F", a digit or blank; label at most 9 characters (columns
// 42-50); description at most 41 (columns 1-41).
// Each row is written as 120 characters and CR LF. The writer checks the
// fields and that every code an item names is listed by a "code" line (the
// first code of a range excepted); check_cee_codes checks the demo firms'
// accounts against the written table.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

bool three_digits(const std::string& s, size_t at) {
  if (s.size() < at + 3) return false;
  for (size_t i = at; i < at + 3; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// One formula item: what it names is checked against the codes listed.
// A code that starts a range (the next item ":nnn") need not be listed itself.
void check_item(const std::string& it, bool range_start, const std::set<int>& codes, const std::string& w) {
  if (it.size() > 4) throw BuildError(w + ": item longer than 4: " + it);
  const char op = it[0];
  if (it.size() >= 2 && (it[1] == 'M' || it[1] == 'T')) {
    const std::string n = it.substr(2);
    const int top = it[1] == 'M' ? 15 : 5;
    if (std::string("+->#=").find(op) == std::string::npos || n.empty() || n.size() > 2 ||
        n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) > top)
      throw BuildError(w + ": bad register item " + it);
    return;
  }
  if (op == ':') {
    if (it.size() != 4 || !three_digits(it, 1)) throw BuildError(w + ": bad range end " + it);
    return;
  }
  if ((op != '+' && op != '-') || it.size() != 4 || !three_digits(it, 1))
    throw BuildError(w + ": bad code item " + it);
  if (!range_start && !codes.count(std::stoi(it.substr(1)))) throw BuildError(w + ": code not listed: " + it);
}

}  // namespace

void write_vardotce(const std::string& text, const std::string& where, const Output& out) {
  std::string table_target, codes_target, table, list;
  std::set<int> codes;
  for (const SourceStatement& st : source_statements(text, where)) {
    const std::string& w = st.where;
    if (st.word == "@table") {
      table_target = st.rest;
    } else if (st.word == "@codes") {
      codes_target = st.rest;
    } else if (st.word == "code") {
      const std::string line = source_cp437(st.rest, w);
      if (!three_digits(line, 0) || line.size() < 5 || line[3] != ' ') throw BuildError(w + ": code nnn text");
      const int code = std::stoi(line.substr(0, 3));
      if (code < 100 || code > 799 || !codes.insert(code).second) throw BuildError(w + ": bad or repeated code");
      list += line + "\r\n";
    } else if (st.word == "row") {
      std::vector<std::string> f = split(st.rest, '|');
      if (f.size() != 8) throw BuildError(w + ": a row has 8 fields");
      for (size_t i = 0; i < 6; ++i) f[i] = trim(f[i]);
      const std::string level = f[0], control = f[1].empty() ? " " : f[1];
      if (level.size() != 1 || level[0] < '0' || level[0] > '5') throw BuildError(w + ": level 0-5");
      if (control.size() != 1 || std::string(" $*=HL~").find(control) == std::string::npos)
        throw BuildError(w + ": bad control");
      if (control == "$" && level != "2" && level != "4") throw BuildError(w + ": a \"$\" row names variant 2 or 4");
      std::vector<std::string> list_items;
      for (const std::string& it : split(f[2], ' '))
        if (!it.empty()) list_items.push_back(it);
      std::string items;
      for (size_t i = 0; i < list_items.size(); ++i) {
        const bool range_start = i + 1 < list_items.size() && list_items[i + 1][0] == ':';
        check_item(list_items[i], range_start, codes, w);
        items += pad(list_items[i], 4);
      }
      if (items.size() > 16) throw BuildError(w + ": more than four items");
      const std::string print = f[3].empty() ? " " : f[3], detail = f[4].empty() ? " " : f[4],
                        variant = f[5].empty() ? " " : f[5];
      if (print.size() != 1 || std::string(" XSsTtUu").find(print) == std::string::npos)
        throw BuildError(w + ": bad print control");
      if (detail.size() != 1 || (detail != " " && (detail[0] < '0' || detail[0] > '5')))
        throw BuildError(w + ": bad detail digit");
      if (variant.size() != 1) throw BuildError(w + ": bad variant");
      const std::string label = source_cp437(f[6], w), desc = source_cp437(f[7], w);
      if (label.size() > 9 || desc.size() > 41) throw BuildError(w + ": label over 9 or description over 41");
      std::string r(120, ' ');
      mid_assign(r, 1, desc);
      mid_assign(r, 42, label);
      mid_assign(r, 81, level);
      mid_assign(r, 82, control == "~" ? std::string(1, '\xF1') : control);
      mid_assign(r, 83, items);
      mid_assign(r, 107, print);
      mid_assign(r, 108, detail);
      mid_assign(r, 110, variant);
      if (r.size() != 120) throw BuildError(w + ": row not 120 characters");
      table += r + "\r\n";
    } else {
      throw BuildError(w + ": unknown statement " + st.word);
    }
  }
  if (table_target.empty() || codes_target.empty()) throw BuildError(where + ": @table and @codes are needed");
  if (table.empty() || list.empty()) throw BuildError(where + ": no rows or no codes");
  out.write(codes_target, list, where);
  out.write(table_target, table, where);
}

void check_cee_codes(const std::string& table, const FirmSource& firm, const std::string& where) {
  // The codes that the evaluated rows of each variant name (ranges included).
  std::array<std::set<int>, 2> reached;  // variant 2, variant 4
  for (size_t at = 0; at + 122 <= table.size(); at += 122) {
    const std::string r = table.substr(at, 120);
    const char control = r[81];
    if (control == 'H' || control == 'L') continue;
    const bool in2 = control != '$' || r[80] == '2', in4 = control != '$' || r[80] == '4';
    for (size_t i = 0; i < 4; ++i) {
      const std::string it = r.substr(82 + 4 * i, 4);
      if ((it[0] != '+' && it[0] != '-') || !three_digits(it, 1)) continue;
      int last = std::stoi(it.substr(1));
      const int first = last;
      if (i < 3 && r[82 + 4 * (i + 1)] == ':' && three_digits(r, 82 + 4 * (i + 1) + 1))
        last = std::stoi(r.substr(82 + 4 * (i + 1) + 1, 3));
      for (int c = first; c <= last; ++c) {
        if (in2) reached[0].insert(c);
        if (in4) reached[1].insert(c);
      }
    }
  }
  for (const YearSource& y : firm.years)
    for (const AccountSource& a : y.accounts) {
      const std::string t = trim(a.name);
      if (a.code.empty() || t.size() < 4 || t[t.size() - 4] != '/' || !three_digits(t, t.size() - 3)) continue;
      const int code = std::stoi(t.substr(t.size() - 3));
      std::vector<int> wanted = {code};
      if (code == 251 || code == 371) wanted = {251, 371};  // the sign of the balance picks the row
      for (int c : wanted)
        for (int v = 0; v < 2; ++v)
          if (!reached[static_cast<size_t>(v)].count(c))
            throw BuildError(where + ": account " + a.code + " of " + std::to_string(y.year) + " (code " +
                             std::to_string(c) + ") reaches no row of variant " + (v == 0 ? "2" : "4"));
    }
}

}  // namespace vardo::demo
