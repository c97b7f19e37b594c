/*
 * Turns the map sources and the finished report table into the text of VARDOMAP, in which a line
 * is an 80-column screen image followed by its statements. The sources are parsed first into
 * prelude lines, pages and bindings; build_entry_maps then completes the pages step by step and
 * map_lines writes them out. The order of the steps matters: fields get their start, length and
 * class from the print templates before they are checked against the drawn row, and the bindings
 * are merged before the check that a print form loads its text. The pages are the shared state
 * that these steps fill in. Whatever does not fit raises BuildError with the place in the source,
 * so no output is written from a faulty source.
 */
#include "demo/builder/vardomap.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"
#include "programs/printmgr/mapline.hpp"
#include "programs/printmgr/wtked63.hpp"

// Sections: the sources as read; the report table's prints and their items;
// the bindings; the checks; writing the lines.

namespace vardo::demo {
namespace {

namespace fs = std::filesystem;

constexpr int kParameterFile = 5;  // the virtual file of the parameter text
// Width of the image part of a line; the statements start right behind it, in column 81.
constexpr long kImage = 80;
// From this number up a map is the form of prints in the report table and is checked against their
// templates; below it the fields must give start= and length= themselves.
constexpr int kFirstPrintForm = 2000;
constexpr int kLoader = 3001;  // the exit that loads the parameter text

// --- the sources as read -------------------------------------------------------------------------

struct Field {
  // The value -1 means "not given" for width, cls, start and length. build_entry_maps must replace
  // it before d_statement runs, since digits() and two() refuse negative numbers.
  int number = 0, col = 0, width = -1, edit = 4, cls = -1, picture = 0, file = kParameterFile, record = 0;
  int start = -1, length = -1;
  int row = 0;  // screen row
  std::string where;
  // Edit codes 0 and 5 with a picture below 9 make a field that takes no entry: edit=5 picture=0
  // is not enterable, edit=5 picture=9 and the default edit=4 are. A field binding written "*"
  // reaches just the enterable ones.
  bool enterable() const { return !(edit % 5 == 0 && picture < 9); }
};

// The ten values stand in the order of the key list in parse_map_file, and g_statement writes them
// by position with its own width list, so the two lists must change together.
struct Group {
  int number = 0;
  std::array<int, 10> g{};  // the fields of the "G" statement
  std::string where;
};

// One map line with its rows. Several pages may share a number and then form one multi-page map.
// r1, r2, c1 and c2 stay 0 when the map has no window.
struct Page {
  int number = 0, kind = 9, r1 = 0, r2 = 0, c1 = 0, c2 = 0, first = 1;
  // Further map numbers that receive a full copy of these pages; build_entry_maps reads the list
  // from the first page of a file.
  std::vector<int> also;
  // Element r-1 is screen row r, also with a window, because the rows above it are filled with
  // blanks.
  std::vector<std::string> rows;  // screen images of rows 1.., 80 columns, code page 437
  std::vector<std::string> row_where;
  std::vector<Field> fields;
  std::vector<Group> groups;
  std::string where;
  // What the bindings add: map level, per group, per row, per field (slot -> code).
  std::map<int, int> map_slots;
  // Each level keeps its own slots, so a field may bind a slot that its map binds too, without a
  // conflict.
  std::map<int, std::map<int, int>> group_slots, row_slots, field_slots;
  int first_row() const { return r1 ? r1 : 1; }
  int last_row() const { return static_cast<int>(rows.size()); }
};

// One line of bindings.txt, still unresolved: it names maps by range, and build_entry_maps looks
// up the pages, groups, rows or fields it reaches.
struct Binding {
  int lo = 0, hi = 0;
  std::string level;  // map, group, row, field
  int index = 0;      // group, row or field number; -1 every enterable field
  int slot = 0, code = 0;
  std::string where;
};

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// Signs are refused, so a source cannot write the internal -1, and the limit of five digits keeps
// std::stoi from overflowing.
int number(const std::string& s, const std::string& what, const std::string& where) {
  if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw BuildError(where + ": " + what + " is a number, not '" + s + "'");
  return std::stoi(s);
}

// A single number is a range of one: "7" gives 7 to 7, "5-20" gives 5 to 20. Callers rely on the
// first value not exceeding the second, so they test just the outer limits.
std::pair<int, int> range(const std::string& s, const std::string& what, const std::string& where) {
  const size_t d = s.find('-');
  if (d == std::string::npos) {
    const int n = number(s, what, where);
    return {n, n};
  }
  const int a = number(s.substr(0, d), what, where), b = number(s.substr(d + 1), what, where);
  if (b < a) throw BuildError(where + ": " + what + " " + s + " runs backwards");
  return {a, b};
}

// The first word (a number), the key=value pairs after it.
std::map<std::string, std::string> named(const std::string& rest, std::string& head, const std::string& where) {
  const std::string r = trim(rest);
  const size_t b = r.find(' ');
  // Without a blank, b is npos and the whole text becomes the head. An empty statement gives an
  // empty head, which number() refuses later.
  head = r.substr(0, b);
  return b == std::string::npos ? std::map<std::string, std::string>{} : source_fields(trim(r.substr(b)), where);
}

// Removes the key it reads, so that whatever is left in f afterwards is unknown to the statement
// and no_more can refuse it. The fallback is returned unchecked, which is how -1 gets into a
// Field.
int take(std::map<std::string, std::string>& f, const char* key, int fallback, const std::string& where) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  const int v = number(it->second, key, where);
  f.erase(it);
  return v;
}

// Call it after the last take() or erase of a statement; earlier it would refuse valid keys.
void no_more(const std::map<std::string, std::string>& f, const std::string& where) {
  if (!f.empty()) throw BuildError(where + ": unknown value " + f.begin()->first + "=");
}

// Position carries meaning here: a row belongs to the last map line read, and a field to the last
// row read. Width, start, length and class may stay open, because the templates are not known at
// this point.
std::vector<Page> parse_map_file(const std::string& name, const std::string& text) {
  std::vector<Page> pages;
  const std::vector<std::string> lines = source_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = name + ":" + std::to_string(i + 1);
    const std::string& line = lines[i];
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    if (line[0] == '|') {
      if (pages.empty()) throw BuildError(where + ": a row before its map line");
      Page& p = pages.back();
      // The row is converted before it is measured, since a code page 437 character is one byte
      // and size() then counts screen columns. Trailing blanks do not count against the window.
      std::string image = rtrim(source_cp437(line.substr(1), where));
      // Both ends belong to the window: cols=11-70 gives 60 columns.
      const long width = p.c1 ? p.c2 - p.c1 + 1 : kImage;
      if (static_cast<long>(image.size()) > width)
        throw BuildError(where + ": row wider than the window (" + std::to_string(image.size()) + " > " +
                         std::to_string(width) + " columns)");
      if (p.c1 == 0 && static_cast<long>(image.size()) > kImage) throw BuildError(where + ": row past column 80");
      if (p.rows.size() >= 25) throw BuildError(where + ": a 26th row");
      if (p.r2 && static_cast<int>(p.rows.size()) >= p.r2) throw BuildError(where + ": a row below the window");
      // A windowed row is drawn from the window's left edge and shifted to its screen place: with
      // cols=11-70 ten blanks go in front. The col= of a field is therefore a screen column, not
      // one counted within the window.
      p.rows.push_back(pad(space(p.c1 ? p.c1 - 1 : 0) + image, kImage));
      p.row_where.push_back(where);
      continue;
    }
    const std::vector<std::string> w = words(line);
    const std::string rest = trim(line.substr(w[0].size()));
    std::string head;
    auto f = named(rest, head, where);
    if (w[0] == "map") {
      Page p;
      p.where = where;
      p.number = number(head, "the map number", where);
      if (p.number < 1 || p.number > 9999) throw BuildError(where + ": map number out of 1-9999");
      p.kind = take(f, "kind", 9, where);
      if (auto it = f.find("rows"); it != f.end()) {
        std::tie(p.r1, p.r2) = range(it->second, "rows", where);
        f.erase(it);
        if (p.r1 < 1 || p.r2 > 25) throw BuildError(where + ": rows within 1-25");
      }
      if (auto it = f.find("cols"); it != f.end()) {
        std::tie(p.c1, p.c2) = range(it->second, "cols", where);
        f.erase(it);
        if (p.c1 < 1 || p.c2 > 80) throw BuildError(where + ": cols within 1-80");
      }
      // The lowest field number that counts when build_entry_maps looks for the first field shown.
      p.first = take(f, "first", 1, where);
      if (auto it = f.find("also"); it != f.end()) {
        std::string a = it->second;
        // Commas become blanks so that words() can split the list: "2002,2003" gives two numbers.
        std::replace(a.begin(), a.end(), ',', ' ');
        for (const std::string& n : words(a)) p.also.push_back(number(n, "also", where));
        f.erase(it);
      }
      no_more(f, where);
      // Rows above the window are blank lines of the map.
      for (int r = 1; r < p.r1; ++r) {
        // With rows=5-20 four blank rows go in, so the first drawn row becomes element 4 and
        // rows.size() stays equal to the screen row last read.
        p.rows.push_back(space(kImage));
        p.row_where.push_back(where);
      }
      pages.push_back(std::move(p));
    } else if (w[0] == "field") {
      if (pages.empty() || pages.back().rows.empty()) throw BuildError(where + ": a field belongs to the row above it");
      Page& p = pages.back();
      Field d;
      d.where = where;
      d.number = number(head, "the field number", where);
      if (d.number < 1 || d.number > 99) throw BuildError(where + ": field number out of 1-99");
      // The size is the number of the row just read, so a field statement has to follow its own
      // row directly, before the next one is drawn.
      d.row = static_cast<int>(p.rows.size());
      d.col = take(f, "col", 0, where);
      d.width = take(f, "width", -1, where);
      d.start = take(f, "start", -1, where);
      d.length = take(f, "length", -1, where);
      d.edit = take(f, "edit", 4, where);
      d.cls = take(f, "class", -1, where);
      d.picture = take(f, "picture", 0, where);
      d.file = take(f, "file", kParameterFile, where);
      d.record = take(f, "record", 0, where);
      no_more(f, where);
      if (d.col < 1 || d.col > 80) throw BuildError(where + ": col= within 1-80");
      p.fields.push_back(d);
    } else if (w[0] == "group") {
      if (pages.empty()) throw BuildError(where + ": a group before its map line");
      Group g;
      g.where = where;
      g.number = number(head, "the group number", where);
      // Numbering without gaps makes group N the Nth element, and a group binding can be tested
      // against groups.size() alone.
      if (g.number < 1 || g.number > 4 || g.number != static_cast<int>(pages.back().groups.size()) + 1)
        throw BuildError(where + ": groups are numbered 1-4 in order");
      const char* keys[] = {"first", "last", "rows", "step", "lines", "recstep", "colstep", "numbered", "records", "shown"};
      // A key that is left out counts as 0 and is still written, as the statement has fixed
      // positions.
      for (size_t k = 0; k < 10; ++k) g.g[k] = take(f, keys[k], 0, where);
      no_more(f, where);
      pages.back().groups.push_back(g);
    } else {
      throw BuildError(where + ": unknown statement " + w[0]);
    }
  }
  return pages;
}

std::string two(int v, const std::string& where) {
  if (v < 0 || v > 99) throw BuildError(where + ": " + std::to_string(v) + " does not fit two digits");
  return right("0" + std::to_string(v), 2);
}
// Pads with zeros to a fixed width, 45 in three digits giving "045". A value that is too long is
// refused, not cut, because it would shift the positions behind it.
std::string digits(int v, int width, const std::string& where) {
  const std::string s = std::to_string(v);
  if (v < 0 || static_cast<int>(s.size()) > width)
    throw BuildError(where + ": " + s + " does not fit " + std::to_string(width) + " digits");
  return std::string(static_cast<size_t>(width) - s.size(), '0') + s;
}

// The prelude's lines (statements only; the image part is blank).
std::vector<std::string> parse_prelude(const std::string& name, const std::string& text) {
  // This line opens the file, ahead of the statements in the order of the source.
  std::vector<std::string> out = {"X VARDOMAP"};
  bool index = false, parameter_file = false;
  for (const SourceStatement& s : source_statements(text, name)) {
    std::string head;
    auto f = named(s.rest, head, s.where);
    if (s.word == "index") {
      if (head.empty() || !f.empty()) throw BuildError(s.where + ": index NAME");
      // Same layout as the data files below: channel 3, then the length 0008 in four digits, then
      // the name.
      out.push_back("F30008" + source_cp437(head, s.where));
      index = true;
    } else if (s.word == "file") {
      const int n = number(head, "the file number", s.where);
      // Channel 3 is excluded because the index statement writes its line.
      if (n < 1 || n > 9 || n == 3) throw BuildError(s.where + ": data files 1-9 but the map channel 3");
      const int len = take(f, "length", 0, s.where);
      std::string file;
      if (auto it = f.find("name"); it != f.end()) {
        file = source_cp437(it->second, s.where);
        f.erase(it);
      }
      no_more(f, s.where);
      if (!file.empty() && (n == 1 || n == 2 || n == 6))
        throw BuildError(s.where + ": channel " + std::to_string(n) + " is the print manager's own; no file opens it");
      // The parameter file counts as present just when it has no name; with a name it would be an
      // ordinary file, and the check at the end fails.
      if (n == kParameterFile && file.empty()) parameter_file = true;
      // Channel digit, length in four digits, name: file 5 with length=200 and no name becomes
      // "F50200".
      out.push_back("F" + std::to_string(n) + digits(len, 4, s.where) + file);
    } else if (s.word == "colours") {
      const int b = number(head, "the block", s.where);
      if (b > 3) throw BuildError(s.where + ": colour blocks 0-3");
      std::string c = "C" + std::to_string(b) + two(take(f, "fg", 0, s.where), s.where) + two(take(f, "bg", 0, s.where), s.where);
      int col = take(f, "col", 0, s.where), width = take(f, "width", 0, s.where);
      std::pair<int, int> fields{0, 0}, rows{0, 0};
      if (auto it = f.find("fields"); it != f.end()) {
        fields = range(it->second, "fields", s.where);
        f.erase(it);
      }
      if (auto it = f.find("rows"); it != f.end()) {
        rows = range(it->second, "rows", s.where);
        f.erase(it);
      }
      no_more(f, s.where);
      // After the block digit come eight two-digit numbers: foreground, background, column, width,
      // first and last field, first and last row. A range that is left out is written as 0000.
      c += two(col, s.where) + two(width, s.where) + two(fields.first, s.where) + two(fields.second, s.where) +
           two(rows.first, s.where) + two(rows.second, s.where);
      out.push_back(c);
    } else {
      throw BuildError(s.where + ": unknown statement " + s.word);
    }
  }
  if (!index) throw BuildError(name + ": no index line for the map channel 3");
  if (!parameter_file) throw BuildError(name + ": no virtual file " + std::to_string(kParameterFile) + " for the parameter text");
  return out;
}

std::vector<Binding> parse_bindings(const std::string& name, const std::string& text) {
  std::vector<Binding> out;
  for (const SourceStatement& s : source_statements(text, name)) {
    // The line has no keyword, its first word being the map range, so the word split off by
    // source_statements is joined on again before counting.
    std::vector<std::string> w = words(s.word + " " + s.rest);
    Binding b;
    b.where = s.where;
    // The shortest form has four words; testing this first keeps the accesses below within the
    // list.
    if (w.size() < 4) throw BuildError(s.where + ": MAPS LEVEL [N] SLOT Rnnnn");
    std::tie(b.lo, b.hi) = range(w[0], "the maps", s.where);
    b.level = w[1];
    size_t k = 2;
    if (b.level == "group" || b.level == "row" || b.level == "field") {
      if (w.size() != 5) throw BuildError(s.where + ": MAPS " + b.level + " N SLOT Rnnnn");
      // The star is accepted for fields alone; at the other levels it reaches number() and is
      // refused there.
      b.index = w[2] == "*" && b.level == "field" ? -1 : number(w[2], b.level, s.where);
      k = 3;
    } else if (b.level != "map" || w.size() != 4) {
      throw BuildError(s.where + ": the level is map, group N, row N or field N");
    }
    b.slot = number(w[k], "the slot", s.where);
    const std::string& r = w[k + 1];
    if (r.size() != 5 || r[0] != 'R') throw BuildError(s.where + ": an exit is written Rnnnn");
    b.code = number(r.substr(1), "the exit code", s.where);
    // The thousands of an exit code are its slot, so R3001 goes in slot 3. slots_text depends on
    // this: it writes the slot digit and the last three digits of the code.
    if (b.slot > 9 || b.code / 1000 != b.slot)
      throw BuildError(s.where + ": " + r + " belongs in slot " + std::to_string(b.code / 1000));
    if (!default_exit_table().count(b.code))
      throw BuildError(s.where + ": the dispatcher knows no exit " + r);
    out.push_back(b);
  }
  return out;
}

// --- the report table's prints and their items ---------------------------------------------------

struct Print {
  int code = 0;
  std::string tmpl;
};

std::vector<Print> prints_of(const std::string& table) {
  std::vector<Print> out;
  // A record is 220 characters plus CR LF, hence the step of 222. A shorter remainder at the end
  // of the table is ignored.
  for (size_t at = 0; at + 220 <= table.size(); at += 222) {
    const std::string line = table.substr(at, 220);
    if (line[0] == '\'') continue;
    const std::string code = mid(line, 55, 4);
    if (code == "3999" || trim(code).empty()) continue;
    // The template runs from column 64 to column 220. The padding is cut off, so a last item made
    // of blanks ends up with length 0 and can carry no field.
    out.push_back({static_cast<int>(val(code)), rtrim(mid(line, 64, 157))});
  }
  return out;
}

struct Item {
  long col = 0, length = 0;  // the value: its column and length (0: the item holds no value)
};

// Item k (1-based) of a template: its value's column and length. A date
// marker's item holds its date in 6 characters (its limit follows).
std::vector<Item> items_of(const std::string& t) {
  // Element 0 is a placeholder that lets items[k] be item k; the number of items is therefore
  // size() - 1.
  std::vector<Item> out(1);
  long start = 1;
  // The loop runs one place past the end, where the missing comma is taken as read, so the last
  // item is closed like the others. An empty template gives one item of length 0.
  for (long i = 1; i <= static_cast<long>(t.size()) + 1; ++i) {
    if (i <= static_cast<long>(t.size()) && t[static_cast<size_t>(i - 1)] != ',') continue;
    std::string item = mid(t, start, i - start);
    long len = static_cast<long>(item.size());
    // The two characters of a marker at the end are not part of the value. In "ABCDEFGH%1,XY" item
    // 1 starts at column 1 with 8 characters, cut to 6 because of the marker %1; item 2 starts at
    // column 12 with length 2.
    if (len >= 2 && item[static_cast<size_t>(len - 2)] == '%') {
      const char m = item.back();
      len -= 2;
      if (std::string("1234abe").find(m) != std::string::npos && len >= 6) len = 6;
    }
    out.push_back({start, len});
    start = i + 1;
  }
  return out;
}

// The map that the print manager runs for a print, by its code rules; 0 for none.
int form_of(int code, const std::set<int>& maps) {
  // Four digits with leading zeros let the first two be compared as text. 2000 goes to map 2004
  // and 2015 to map 2001; 2150 uses its own map if there is one, else 2001; 3101 needs a map 3101.
  const std::string c = right("000" + std::to_string(code), 4);
  int m = code;
  if (left(c, 2) == "20") m = right(c, 2) == "00" ? 2004 : 2001;
  else if (left(c, 2) <= "21" && !maps.count(code)) m = 2001;
  // As 20xx codes lead to 2001 or 2004 alone, another map from 2000 to 2099 is the form of no
  // print, and build_entry_maps refuses it.
  return maps.count(m) ? m : 0;
}

// --- writing the lines ----------------------------------------------------------------------------

std::string slots_text(const std::map<int, int>& slots) {
  // The map is ordered by slot, so the exits come out in ascending slots whatever the order of the
  // bindings: slots 5 and 3 with codes 5012 and 3001 give "R3001R5012".
  std::string s;
  for (auto [slot, code] : slots) s += "R" + std::to_string(slot) + right("00" + std::to_string(code % 1000), 3);
  return s;
}

std::string d_statement(const Field& d) {
  const std::string& w = d.where;
  // Fixed positions, 21 characters in all before the exits. The record takes five digits in two
  // parts: 12345 is written as "12" and "345".
  return "D" + two(d.number, w) + two(d.col, w) + two(d.width, w) + digits(d.edit, 1, w) + digits(d.cls, 1, w) +
         digits(d.picture, 1, w) + digits(d.file, 1, w) + two(d.record / 1000, w) + digits(d.record % 1000, 3, w) +
         digits(d.start, 3, w) + two(d.length, w);
}

// Writes 23 characters: the letter and ten numbers in the widths listed, in the order in which
// parse_map_file stored them.
std::string g_statement(const Group& g) {
  const int widths[] = {2, 2, 2, 2, 1, 1, 2, 2, 4, 4};
  std::string s = "G";
  for (size_t k = 0; k < 10; ++k) s += digits(g.g[k], widths[k], g.where);
  return s;
}

// The lines of one map: images and statement parts, continued onto the next
// row where a statement part would pass 250 characters.
std::vector<std::string> map_lines(const Page& p, int number) {
  // The page must have at least one row, which build_entry_maps checks while reading; the map
  // statement is put on row 1 without a further test.
  const std::string& w = p.where;
  const int width = p.c1 ? p.c2 - p.c1 + 1 : 0;
  // One list of statements per row. The map statement must be the first on row 1, followed by the
  // group statements and then the fields of that row.
  std::vector<std::vector<std::string>> groups(p.rows.size());
  groups[0].push_back("M" + digits(number, 4, w) + digits(p.kind, 1, w) + two(p.r1, w) + two(p.r2, w) + two(p.c1, w) +
                      two(width, w) + two(p.first, w) + slots_text(p.map_slots));
  for (const Group& g : p.groups) {
    auto it = p.group_slots.find(g.number);
    groups[0].push_back(g_statement(g) + (it == p.group_slots.end() ? "" : slots_text(it->second)));
  }
  for (const Field& d : p.fields) {
    auto it = p.field_slots.find(d.number);
    groups[static_cast<size_t>(d.row - 1)].push_back(d_statement(d) +
                                                     (it == p.field_slots.end() ? "" : slots_text(it->second)));
  }
  // Exits bound to a row get a statement of their own, placed behind the fields of the row. The
  // binding step admits just rows that exist, so the index holds.
  for (const auto& [row, slots] : p.row_slots)
    groups[static_cast<size_t>(row - 1)].push_back("C0" + slots_text(slots));

  constexpr size_t room = kMaxMapLine - kImage;
  auto join = [](const std::vector<std::string>& g, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += (i > from ? "," : "") + g[i];
    return s;
  };
  std::vector<std::string> out;
  std::string carry;  // statements of the row above that continue on this row
  for (size_t r = 0; r < p.rows.size(); ++r) {
    const auto& g = groups[r];
    // Statements carried over from the row above come first and are closed with ";" to part them
    // from the row's own.
    std::string head = carry.empty() ? "" : carry + ";";
    size_t fit = g.size();
    // Takes statements off the end until the rest fits, counting one more character for the comma
    // that marks a continuation. If A and B fit but C does not, the row ends in "A,B," and the
    // next one starts with "C;".
    while (head.size() + join(g, 0, fit).size() + (fit < g.size() ? 1 : 0) > room) {
      if (fit == 0 || (r == 0 && fit == 1)) throw BuildError(p.row_where[r] + ": the statements of this row cannot be continued within 250 characters");
      --fit;
    }
    std::string part = head + join(g, 0, fit);
    carry.clear();
    if (fit < g.size()) {
      // Row 1 may not spill over: the map statement, its groups and the fields of that row have to
      // fit on the one line.
      if (r == 0) throw BuildError(p.row_where[r] + ": the statements of the map line pass 250 characters");
      if (r + 1 >= p.rows.size()) throw BuildError(p.row_where[r] + ": the last row of a map cannot be continued");
      part += ",";
      carry = join(g, fit, g.size());
    }
    out.push_back(p.rows[r] + part);
  }
  return out;
}

}  // namespace

// Works on the pages in passes: read the sources, sort, check field numbers, place fields on
// templates, check the drawn rows, merge bindings, check the loader, write. A new pass must come
// after those whose results it uses; widths, for instance, are unset until the template pass is
// over.
std::string build_entry_maps(const std::vector<MapSourceFile>& files_in, const std::string& report_table) {
  std::vector<MapSourceFile> files = files_in;
  // Sorting by name makes the result independent of the order in which the caller found the files.
  std::sort(files.begin(), files.end());
  std::vector<std::string> prelude;
  std::vector<Binding> bindings;
  std::vector<Page> pages;  // in file order, one per emitted map
  bool have_prelude = false, have_bindings = false;
  std::map<int, std::string> made_by;  // map number -> the source that makes it
  for (const auto& [name, text] : files) {
    if (name == "prelude.map") {
      prelude = parse_prelude(name, text);
      have_prelude = true;
    } else if (name == "bindings.txt") {
      bindings = parse_bindings(name, text);
      have_bindings = true;
    } else if (name.size() == 8 && name.substr(4) == ".map") {
      const int file_number = number(name.substr(0, 4), "the file's map number", name);
      std::vector<Page> ps = parse_map_file(name, text);
      if (ps.empty()) throw BuildError(name + ": no map line");
      for (Page& p : ps) {
        if (p.number != file_number) throw BuildError(p.where + ": map " + std::to_string(p.number) + " in the file of " + name.substr(0, 4));
        if (p.rows.empty()) throw BuildError(p.where + ": a map without rows");
        if (p.r2 && p.last_row() != p.r2) throw BuildError(p.where + ": the window's rows end at " + std::to_string(p.r2) + ", the rows drawn at " + std::to_string(p.last_row()));
      }
      if (ps.size() > 1)
        for (size_t i = 0; i < ps.size(); ++i) {
          // Two pages must have the kinds 1 and 3, four pages 1, 2, 2 and 3. A map of one page
          // keeps the kind it was given.
          const int want = i == 0 ? 1 : i + 1 == ps.size() ? 3 : 2;
          if (ps[i].kind != want) throw BuildError(ps[i].where + ": page " + std::to_string(i + 1) + " of " + std::to_string(ps.size()) + " is of kind " + std::to_string(want));
        }
      std::vector<int> numbers = {file_number};
      numbers.insert(numbers.end(), ps[0].also.begin(), ps[0].also.end());
      for (int n : numbers) {
        // emplace leaves an existing entry alone, so the message can name the first maker. It also
        // catches a number repeated in the file's own also= list.
        if (auto [it, fresh] = made_by.emplace(n, ps[0].where); !fresh)
          throw BuildError(ps[0].where + ": map " + std::to_string(n) + " is made by " + it->second + " already");
        if (n > 2199 && (n % 100 == 0 || n % 100 == 99))
          throw BuildError(ps[0].where + ": map " + std::to_string(n) + " ends in " + right(std::to_string(n), 2) + ", which the lookup takes as a wildcard");
        // The page is copied on purpose: each number gets pages of its own, which can then take
        // different bindings and template positions.
        for (Page p : ps) {
          p.number = n;
          pages.push_back(std::move(p));
        }
      }
    } else {
      throw BuildError(name + ": neither prelude.map, bindings.txt nor NNNN.map");
    }
  }
  if (!have_prelude) throw BuildError("maps: prelude.map is missing");
  if (!have_bindings) throw BuildError("maps: bindings.txt is missing");
  // The file holds the maps in ascending order of their numbers, as the
  // interpreter's search and the index expect; the pages of a form keep theirs.
  std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.number < b.number; });

  // Fields: numbers once in a form, "_" over each.
  std::set<int> numbers;
  for (const Page& p : pages) numbers.insert(p.number);
  for (int n : numbers) {
    // The set is shared by the pages of one number, so a field number may not return on a later
    // page of the same map.
    std::set<int> seen;
    for (const Page& p : pages) {
      if (p.number != n) continue;
      for (const Field& d : p.fields) {
        if (!seen.insert(d.number).second) throw BuildError(d.where + ": field " + std::to_string(d.number) + " twice in map " + std::to_string(n));
      }
    }
  }

  // Print forms: each print's form under the code rules, its fields on the template's items.
  const std::vector<Print> prints = prints_of(report_table);
  // The pointers lead into prints, which is const and outlives this map; filling prints further
  // after this point would leave them dangling.
  std::map<int, std::vector<const Print*>> prints_of_form;
  for (const Print& pr : prints) {
    const int m = form_of(pr.code, numbers);
    if (m == 0) throw BuildError("maps: print " + std::to_string(pr.code) + " of the report table has no form");
    prints_of_form[m].push_back(&pr);
  }
  for (Page& p : pages) {
    if (p.number < kFirstPrintForm) {
      for (Field& d : p.fields) {
        if (d.start < 0 || d.length < 0) throw BuildError(d.where + ": start= and length= (no template here)");
        if (d.cls < 0) d.cls = 1;
        // Without a template the length was given, so it can serve as the screen width when width=
        // is missing.
        if (d.width < 0) d.width = d.length;
      }
      continue;
    }
    auto it = prints_of_form.find(p.number);
    if (it == prints_of_form.end()) throw BuildError(p.where + ": map " + std::to_string(p.number) + " is the form of no print of the report table");
    for (Field& d : p.fields) {
      // These hold the place found in the previous print of the form. One map has one D statement
      // per field, so the prints sharing it must agree on start and length.
      int start = d.start, length = d.length;
      for (const Print* pr : it->second) {
        const std::vector<Item> items = items_of(pr->tmpl);
        const std::string code = std::to_string(pr->code);
        if (d.number >= static_cast<int>(items.size()))
          throw BuildError(d.where + ": field " + std::to_string(d.number) + " outside the template of " + code + " (" + std::to_string(items.size() - 1) + " items)");
        const Item& item = items[static_cast<size_t>(d.number)];
        if (item.length == 0) throw BuildError(d.where + ": item " + std::to_string(d.number) + " of " + code + " holds no value");
        const int s = d.start >= 0 ? d.start : static_cast<int>(item.col);
        const int l = d.length >= 0 ? d.length : static_cast<int>(item.length);
        // A given start must be the column of the item itself, while a given length may be shorter
        // than the item but not longer.
        if (s != item.col || l < 1 || l > item.length)
          throw BuildError(d.where + ": field " + std::to_string(d.number) + " off its item of " + code + " (column " + std::to_string(item.col) + ", " + std::to_string(item.length) + " long)");
        if (start >= 0 && (s != start || l != length))
          throw BuildError(d.where + ": the prints of map " + std::to_string(p.number) + " place field " + std::to_string(d.number) + " differently");
        start = s;
        length = l;
        // The class comes from the value in the first print: "0045" is all digits and gives 4,
        // "A45" gives 1. Later prints of the form do not change it.
        if (d.cls < 0) {
          const std::string v = mid(pr->tmpl, s, l);
          d.cls = std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }) ? 4 : 1;
        }
      }
      d.start = start;
      d.length = length;
      if (d.width < 0) d.width = d.length;
    }
  }
  for (const Page& p : pages)
    for (const Field& d : p.fields) {
      const std::string& image = p.rows[static_cast<size_t>(d.row - 1)];
      // A field in column 10 with width 3 needs "_" in columns 10 to 12. This ties the drawing to
      // the statements, so moving one without the other stops the build.
      if (d.col + d.width - 1 > 80 || mid(image, d.col, d.width) != string_of(d.width, '_'))
        throw BuildError(d.where + ": the row does not show \"_\" over field " + std::to_string(d.number) + " (column " + std::to_string(d.col) + ", " + std::to_string(d.width) + " wide)");
      if (p.c1 && (d.col < p.c1 || d.col + d.width - 1 > p.c2)) throw BuildError(d.where + ": field outside the window");
    }

  // Bindings.
  for (const Binding& b : bindings) {
    // Stays false if the binding reaches nothing in its whole range, which is refused below; a
    // single map in the range that lacks the group, row or field is passed over.
    bool any = false;
    auto put = [&](std::map<int, int>& slots) {
      // Binding the same code again is harmless, so overlapping ranges are allowed; a different
      // code in the same slot is refused, whatever the order of the lines.
      if (slots.count(b.slot) && slots[b.slot] != b.code) throw BuildError(b.where + ": slot " + std::to_string(b.slot) + " is bound twice there");
      slots[b.slot] = b.code;
      any = true;
    };
    for (Page& p : pages) {
      if (p.number < b.lo || p.number > b.hi) continue;
      if (b.code == kLoader && p.number < kFirstPrintForm)
        throw BuildError(b.where + ": R3001 would load the parameter text over map " + std::to_string(p.number));
      if (b.level == "map") {
        put(p.map_slots);
      } else if (b.level == "group") {
        if (b.index <= static_cast<int>(p.groups.size())) put(p.group_slots[b.index]);
      } else if (b.level == "row") {
        // Rows above a window are blank filling and cannot be bound: with rows=5-20 just rows 5 to
        // 20 qualify.
        if (b.index >= p.first_row() && b.index <= p.last_row()) put(p.row_slots[b.index]);
      } else {
        for (const Field& d : p.fields)
          if (b.index == d.number || (b.index < 0 && d.enterable())) put(p.field_slots[d.number]);
      }
    }
    if (!any) throw BuildError(b.where + ": no map " + (b.lo == b.hi ? std::to_string(b.lo) : std::to_string(b.lo) + "-" + std::to_string(b.hi)) + " has this " + b.level + (b.level == "map" ? "" : " " + (b.index < 0 ? std::string("*") : std::to_string(b.index))));
  }

  // Print forms load their text through the loader on the first field shown.
  for (const Page& p : pages) {
    if (p.number < kFirstPrintForm) continue;
    // The topmost field numbered p.first or higher. Of several on one row the one written first in
    // the source wins, since the comparison is strict.
    const Field* first = nullptr;
    for (const Field& d : p.fields)
      if (d.number >= p.first && (!first || d.row < first->row)) first = &d;
    // A page that shows no such field has nothing to start the loading and passes unchecked.
    if (!first) continue;
    int slot3 = p.map_slots.count(3) ? p.map_slots.at(3) : 0;
    // An exit bound to the field itself takes precedence over the one bound to the map. Exits of
    // groups and rows are not looked at here.
    if (auto it = p.field_slots.find(first->number); it != p.field_slots.end() && it->second.count(3)) slot3 = it->second.at(3);
    if (slot3 != kLoader && slot3 != 3002 && slot3 != 3020)
      throw BuildError(first->where + ": the first field shown of map " + std::to_string(p.number) + " does not load the parameter text (slot 3 " + (slot3 ? "R" + std::to_string(slot3) : std::string("empty")) + ")");
  }

  std::string out;
  // Prelude lines have no picture, but their statements must start in column 81 as in the map
  // lines.
  for (const std::string& s : prelude) out += space(kImage) + s + "\r\n";
  for (const Page& p : pages)
    for (const std::string& l : map_lines(p, p.number)) out += l + "\r\n";
  // The file ends with character 26, the DOS end-of-file mark.
  return out + "\x1a";
}

// The report table must have been written to the output before this call, as the forms are checked
// against its finished bytes. The whole directory is handed over, so a file with an unknown name
// there stops the build.
void write_entry_maps(const fs::path& dir, const std::string& datadir, const Output& out) {
  std::vector<MapSourceFile> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files.emplace_back(e.path().filename().string(), s.str());
  }
  // Binary mode matters: prints_of counts 222 bytes per record, and turning CR LF into one
  // character would shift the records after the first.
  std::ifstream t(out.file(datadir + "VARDOLST", "maps"), std::ios::binary);
  if (!t) throw BuildError("maps: the report table VARDOLST is not built");
  std::ostringstream table;
  table << t.rdbuf();
  out.write(datadir + "VARDOMAP", build_entry_maps(files, table.str()), "maps");
}

}  // namespace vardo::demo
