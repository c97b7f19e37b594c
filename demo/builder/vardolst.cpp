/*
 * Turns the statements of a report list into a table of fixed rows, 220 columns and CR LF each.
 * build_report_table gathers one Entry per heading, print or closing line, and later statements
 * work on the last Entry: a template fills it, and a read only checks that template and adds no
 * output. The order is therefore print, template, reads, with the closing line after all rows.
 * Rows are joined only when every statement has passed, so write_report_table writes a whole table
 * or throws first.
 */
#include "demo/builder/vardolst.hpp"

#include <set>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "programs/printmgr/markers.hpp"

namespace vardo::demo {
namespace {

constexpr size_t kLine = 220;
// A print's columns take 63 places, so its template starts at column 64 and a full one ends at 63
// + 156 = 219, inside the row.
constexpr size_t kTemplate = 156;

struct Entry {
  // Holds 63 columns for a print, or an apostrophe and the title for a section; the padding to 220
  // is done at output.
  std::string record;   // the 220 columns
  std::string tmpl;
  // Empty for a section heading, which is how a template placed after a heading is refused.
  std::string code;
  std::string where;
  // Kept apart from tmpl because a template of \"\" is allowed and still counts as given.
  bool has_template = false;
};

// Takes off the outer quotes only; quotes inside the text stay as they are. The size test comes
// first, so an empty rest or a single quote is refused before front() and back() matter.
std::string quoted(const std::string& rest, const std::string& where) {
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') throw BuildError(where + ": a quoted text expected");
  return rest.substr(1, rest.size() - 2);
}

// 0-based position of marker %m in t, or npos.
size_t marker_at(const std::string& t, char m) { return t.find(std::string("%") + m); }

void check_template(const std::string& t, const std::string& where) {
  if (t.size() > kTemplate) throw BuildError(where + ": template longer than " + std::to_string(kTemplate));
  if (t.find('$') != std::string::npos) throw BuildError(where + ": \"$\" in a template");
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '%') continue;
    // A "%" in the last place has no letter; testing that first keeps t[i + 1] inside the string.
    if (i + 1 >= t.size() || std::string(kMarkerLetters).find(t[i + 1]) == std::string::npos)
      throw BuildError(where + ": stray \"%\" at offset " + std::to_string(i));
    ++i;
  }
}

// One "read" line against its entry's template.
void check_read(const std::string& t, const std::string& rest, const std::string& where) {
  // Splits at blanks; runs of blanks give no empty words, so w[0][0] below exists.
  std::vector<std::string> w;
  for (size_t p = 0; p < rest.size();) {
    size_t b = rest.find(' ', p);
    if (b == std::string::npos) b = rest.size();
    if (b > p) w.push_back(rest.substr(p, b - p));
    p = b + 1;
  }
  if (w.size() < 3) throw BuildError(where + ": read WHERE LEN READER WHAT");
  auto fail = [&](const std::string& why) { throw BuildError(where + ": " + why + " (read " + rest + ")"); };
  const std::string& at = w[0];
  if (at[0] == '+') {
    const long off = static_cast<long>(val(at.substr(1)));
    const long len = static_cast<long>(val(w[1]));
    // Offsets after "+" count from 0, and the field may end exactly at the template's end.
    if (off < 0 || len < 1 || static_cast<size_t>(off + len) > t.size()) fail("outside the template");
    // A reader named as a marker takes the field just before that marker. With a width of 10 and
    // the marker at offset 40, the field must start at +30 and may be shorter than 10, but may not
    // reach past 40.
    if (w.size() >= 4 && w[2].size() == 2 && w[2][0] == '%') {
      const size_t q = marker_at(t, w[2][1]);
      if (q == std::string::npos) fail("marker " + w[2] + " missing");
      const int width = marker_field_width(w[2][1]);
      if (static_cast<long>(q) - width != off || off + len > static_cast<long>(q))
        fail("the field of " + w[2] + " starts at +" + std::to_string(static_cast<long>(q) - width));
    } else {
      // Both characters of a marker are barred: with "%c" at offset 10, a fixed field may touch
      // neither 10 nor 11.
      for (long i = off; i < off + len; ++i)
        if (t[static_cast<size_t>(i)] == '%' || (i > 0 && t[static_cast<size_t>(i) - 1] == '%'))
          fail("a marker inside a fixed field");
    }
    return;
  }
  if (at.size() < 4 || at[0] != '%') fail("WHERE is +k, %c-k, %r-2, %q-2, %n+3 or %s+3");
  const char m = at[1];
  // The sign belongs to the number: "%r-2" gives k = -2. With "%r" at offset 20, q1 is 21 and the
  // page length stands in columns 19 and 20.
  const long k = static_cast<long>(val(at.substr(2)));
  const size_t q = marker_at(t, m);
  if (q == std::string::npos) fail(std::string("marker %") + m + " missing");
  const long q1 = static_cast<long>(q) + 1;  // 1-based, as the print manager counts
  if (m == 'c') {
    // The position is compared with density_position as well, so a read that points at a plausible
    // letter in another place still fails.
    if (density_position(t) != q1 + k) fail("the print manager reads the density elsewhere");
    const char d = char_at(t, q1 + k);
    if (d < 'A' || d > 'Z') fail("no density letter there");
  } else if (m == 'r' || m == 'q') {
    if (page_length_position(t) != q1 + k) fail("the print manager reads the page length elsewhere");
    const std::string n = mid(t, q1 + k, 2);
    const bool digits = n.size() == 2 && n[0] >= '0' && n[0] <= '9' && n[1] >= '0' && n[1] <= '9';
    if (!digits && n != "B1" && n != "B2" && n != "B3" && n != "UB") fail("no page length there");
  } else if (m == 'n') {
    // Counted from the "%" at q1: the comma is at q1 + 2, the letter at q1 + 3 and "%s" at q1 + 4.
    if (k != 3 || mid(t, q1 + 2, 1) != "," || mid(t, q1 + 4, 2) != "%s") fail("the destination is written \"%n,\" + letter + \"%s\"");
  } else if (m == 's') {
    // The digit the entry form leaves for its program (the registry lookup of
    // the balance prints) stands three after the "%" of "%s".
    const char d = char_at(t, q1 + k);
    if (k != 3 || d < '0' || d > '9') fail("the form's digit is written \"%s,\" + digit");
  } else {
    fail("WHERE is +k, %c-k, %r-2, %q-2, %n+3 or %s+3");
  }
}

// Lays out the 63 columns before the template. The closing line may leave out text, class and
// flag, but name and code are required of both kinds.
std::string columns(const std::map<std::string, std::string>& f, const std::string& where, bool closing) {
  auto get = [&](const char* k, size_t width, bool required) {
    auto it = f.find(k);
    if (it == f.end()) {
      if (required) throw BuildError(where + ": " + k + "= missing");
      return std::string(width, ' ');
    }
    // The width is measured after conversion, since one accented letter is two bytes in UTF-8 but
    // one column in code page 437.
    std::string v = source_cp437(it->second, where);
    if (v.size() > width) throw BuildError(where + ": " + k + " wider than " + std::to_string(width));
    return pad(v, static_cast<long>(width));
  };
  std::string r = get("text", 36, !closing) + get("tag", 6, false);
  // Column 42 is the tag's sixth place: a shorter tag leaves it blank, and a tag of full width
  // must have its "!" there.
  if (char_at(r, 42) != ' ' && char_at(r, 42) != '!') throw BuildError(where + ": a tag ends with \"!\"");
  if (f.count("spool") && f.at("spool") != "\xc2\xb7") throw BuildError(where + ": spool=\xc2\xb7 marks the spooler's line");
  // The middle dot is written directly as its code page 437 byte; the source gives it as two UTF-8
  // bytes.
  r += f.count("spool") ? "\xfa" : " ";
  r += get("name", 11, true);
  const std::string code = get("code", 4, true);
  // This also refuses a short code, because its padding blanks are no digits.
  for (char c : code)
    if (c < '0' || c > '9') throw BuildError(where + ": code of four digits expected");
  r += code + get("class", 1, !closing) + get("flag", 2, !closing) + get("keep", 1, false) + get("avail", 1, false);
  return r;
}

}  // namespace

// Returns the table's bytes. target may be null, and a source without @target gives an empty
// string here; only write_report_table insists on one.
std::string build_report_table(const std::string& text, const std::string& where, std::string* target) {
  std::vector<Entry> entries;
  std::set<std::string> codes;  // the codes of the current section
  std::string tgt;
  bool closed = false;
  // The entry of `code` written before, for "again".
  auto earlier = [&](const std::string& code) -> const Entry* {
    // The first match wins. The pointer goes into entries, so it holds only until the next
    // push_back.
    for (const Entry& e : entries)
      if (e.code == code) return &e;
    return nullptr;
  };
  for (const SourceStatement& s : source_statements(text, where)) {
    if (s.word == "@target") {
      tgt = s.rest;
      continue;
    }
    if (closed) throw BuildError(s.where + ": nothing may follow the closing line");
    if (s.word == "section") {
      entries.push_back({"'" + source_cp437(quoted(s.rest, s.where), s.where), "", "", s.where});
      codes.clear();
    } else if (s.word == "again") {
      const auto f = source_fields(s.rest, s.where);
      const std::string code = f.count("code") ? f.at("code") : "";
      const Entry* e = earlier(code);
      // Without code= the search is for "", which finds a heading or nothing; neither has a
      // template, so the statement is refused.
      if (!e || !e->has_template) throw BuildError(s.where + ": no earlier print " + code + " to repeat");
      if (!codes.insert(code).second) throw BuildError(s.where + ": code " + code + " repeated in its section");
      // A copy, so that the new error position leaves the first entry alone. It brings the
      // template along: reads may follow it, a second template may not.
      Entry copy = *e;
      copy.where = s.where;
      entries.push_back(copy);
    } else if (s.word == "print" || s.word == "end") {
      const bool closing = s.word == "end";
      Entry e;
      e.record = columns(source_fields(s.rest, s.where), s.where, closing);
      // Columns 55-58, after text 36, tag 6, spool 1 and name 11.
      e.code = mid(e.record, 55, 4);
      e.where = s.where;
      // A print's code must be new to the whole table, the closing line's only to its section.
      if (!codes.insert(e.code).second || (earlier(e.code) && !closing))
        throw BuildError(s.where + ": code " + e.code + " repeated (\"again\" repeats a print in a later section)");
      if (closing && e.code != "3999") throw BuildError(s.where + ": the closing line has code 3999");
      closed = closing;
      entries.push_back(e);
    } else if (s.word == "template") {
      if (entries.empty() || entries.back().code.empty() || entries.back().has_template)
        throw BuildError(s.where + ": a template belongs right after its print line");
      Entry& e = entries.back();
      e.tmpl = source_cp437(quoted(s.rest, s.where), s.where);
      check_template(e.tmpl, s.where);
      e.has_template = true;
    } else if (s.word == "read") {
      if (entries.empty() || !entries.back().has_template) throw BuildError(s.where + ": a read follows a template");
      check_read(entries.back().tmpl, s.rest, s.where);
    } else {
      throw BuildError(s.where + ": unknown statement " + s.word);
    }
  }
  if (!closed) throw BuildError(where + ": the closing line (end code=3999) is missing");
  std::string bytes;
  for (const Entry& e : entries) {
    std::string line = e.record + e.tmpl;
    // Prints cannot exceed 219 columns, so this catches section titles of more than 219
    // characters, the apostrophe taking one place.
    if (line.size() > kLine) throw BuildError(e.where + ": line longer than " + std::to_string(kLine));
    bytes += pad(line, kLine) + "\r\n";
  }
  if (target) *target = tgt;
  return bytes;
}

void write_report_table(const std::string& text, const std::string& where, const Output& out) {
  std::string target;
  std::string bytes = build_report_table(text, where, &target);
  if (target.empty()) throw BuildError(where + ": no @target");
  out.write(target, bytes, where);
}

}  // namespace vardo::demo
