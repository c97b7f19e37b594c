// Sections: definitions (reading the VARDOEXC block), matching a line against
// a pattern, applying a template, the replacements, the final rewrite of the
// output file into columns, and WTKED146 itself.
#include "library/print/wtked146.hpp"

#include <vector>

#include "library/core/basic.hpp"
#include "library/core/progswitch.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "platform/console.hpp"
#include "platform/dosfile.hpp"
#include "platform/keyboard.hpp"
#include "platform/runerror.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// These constants are code page 437 bytes, held unsigned so that values from 0x80 up compare as
// written. Text characters must go through u() first, because a plain char may be signed and would
// then be negative.
constexpr unsigned char kCedilla = 0x87;  // "ç"
constexpr unsigned char kDot = 0xFA;      // "·"
constexpr unsigned char kA = 0xA0;        // "á"
constexpr unsigned char kU = 0x96;        // "û"
constexpr unsigned char kAlignR = 0xB7;   // "╖"
constexpr unsigned char kAlignStar = 0xB8;  // "╕"
constexpr unsigned char kAlign3 = 0xB9;   // "╣"
constexpr unsigned char kAlign4 = 0xBA;   // "║"
constexpr unsigned char kSign = 0xF1;     // "±"
// Though above "z", CHR(255) is no marker: a pattern must find it in the text literally, and a
// template copies it to the output.
constexpr unsigned char kCut = 0xFF;

unsigned char u(char c) { return static_cast<unsigned char>(c); }
bool is_align(unsigned char c) { return c >= kAlignR && c <= kAlign4; }
// Pattern and template characters above "z" (except CHR(255)) mark fields.
bool is_marker(unsigned char c) { return c > 'z' && c != kCut; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// The two upper ranges are the accented letters of code page 437.
bool is_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5);
}

// One run of a marker in a pattern. len includes the alignment characters that follow the run, so
// they widen the field by their own positions.
struct Field {
  size_t start = 0, len = 0;  // 0-based, in the pattern
  unsigned char marker = 0;
  unsigned char align = 0;    // "╖", "╕", "╣", "║" or 0
};

// fields is worked out once from pattern, from left to right. match() returns its values in the
// same order, and apply() relies on equal indexes.
struct Pair {
  std::string pattern, tmpl;
  std::vector<Field> fields;
};

// State of one export, kept between calls of WTKED146: the control line fills it, the report lines
// use it and the end mark finishes it.
struct Export {
  bool active = false;    // a control line was taken and a block read
  bool minus = true;      // destination E: minus signs before numbers are replaced
  bool plain = false;     // the form code began with "1": numbers without decimals
  bool trace = false;
  // "-" in either means no replacement. c14 takes the place of minus signs, c15 of underscores.
  char c14 = '-', c15 = '-';
  // Up to three column ranges cut from a line before it is matched: 1-based first column and
  // number of characters.
  int del_col[3] = {0, 0, 0}, del_cnt[3] = {0, 0, 0};
  std::vector<Pair> pairs;
  bool has_layout = false;
  std::string layout;           // the column layout line
  std::vector<size_t> bounds;   // 1-based boundary columns
  char sep = ';';
  std::string numeric;          // "A,C,"
  std::string out_name;         // the output file (DOS name)
  bool rewrite_failed = false;  // the final rewrite threw; the next call tries it again
};

Export g_x;
ModuleReset reset_wtked146{"WTKED146", [] { g_x = Export{}; }};

// --- definitions ----------------------------------------------------------

std::vector<Field> fields_of(const std::string& p) {
  std::vector<Field> out;
  for (size_t i = 0; i < p.size(); ++i) {
    unsigned char c = u(p[i]);
    if (!is_marker(c)) continue;
    // An alignment character directly behind a field belongs to it; anywhere else it starts a
    // field of its own.
    if (is_align(c) && !out.empty() && out.back().start + out.back().len == i) {
      out.back().len++;
      out.back().align = c;
      continue;
    }
    // Equal markers side by side form one field until an alignment character closes it: "£££╖£££"
    // gives two fields, of 4 and 3 characters.
    if (!out.empty() && out.back().start + out.back().len == i && out.back().marker == c && out.back().align == 0) {
      out.back().len++;
      continue;
    }
    out.push_back(Field{i, 1, c, 0});
  }
  return out;
}

// Boundaries are searched from column 2, as column 1 holds the "|" that identifies the layout
// line. "|AAA;000;BBB" gives boundaries 5 and 9, columns 1-4, 6-8 and 10-12, and numeric "B,". The
// limit of 10 boundaries keeps the column letters within A to K.
void take_layout(const std::string& line) {
  g_x.has_layout = true;
  g_x.layout = line;
  g_x.bounds.clear();
  g_x.numeric.clear();
  for (size_t i = 2; i <= line.size() && g_x.bounds.size() < 10; ++i) {
    unsigned char c = u(line[i - 1]);
    if (c == ';' || c == '|' || c == kA) {
      g_x.bounds.push_back(i);
      // Each boundary sets the separator again, so the last one found decides it for the whole
      // file.
      g_x.sep = c == ';' ? ';' : c == '|' ? '\t' : ' ';
    }
  }
  size_t from = 1;
  for (size_t k = 0; k <= g_x.bounds.size(); ++k) {
    size_t to = k < g_x.bounds.size() ? g_x.bounds[k] - 1 : line.size();
    std::string col = mid(line, static_cast<long>(from), static_cast<long>(to + 1 - from));
    // A "0" anywhere in a layout column makes it numeric.
    if (col.find('0') != std::string::npos) g_x.numeric += std::string(1, static_cast<char>('A' + k)) + ",";
    if (k < g_x.bounds.size()) from = g_x.bounds[k] + 1;
  }
}

// Reads the block of `key` (print name + blank + form code) from VARDOEXC.
void read_definitions(const std::string& key) {
  int ch = dosfile::freefile();
  try {
    dosfile::open(ch, "VARDOEXC", dosfile::Mode::Input);
  } catch (const platform::RuntimeError&) {
    // With no pairs and no layout read, WTKED146 reports the export as not activated.
    return;
  }
  std::vector<std::string> defs;
  bool in_block = false;
  try {
    while (!dosfile::eof(ch)) {
      std::string line = dosfile::line_input(ch);
      if (!in_block) {
        // The header line has "@" in column 1 and the 11-character key in columns 2-12; the block
        // runs to the next line beginning with "@".
        in_block = char_at(line, 1) == '@' && mid(line, 2, 11) == key;
        continue;
      }
      if (char_at(line, 1) == '@') break;
      // Blank lines must not be counted, since patterns and templates are told apart by their
      // alternation alone.
      if (trim(line).empty()) continue;
      defs.push_back(line);
      if (defs.size() == 50) break;
    }
  } catch (const platform::RuntimeError&) {
  }
  dosfile::close(ch);
  // The header line, read again for its settings.
  std::string header;
  // in_block stays true after the first pass once the header was found, so it also tells whether a
  // second reading is worthwhile.
  if (in_block) {
    dosfile::open(ch, "VARDOEXC", dosfile::Mode::Input);
    try {
      while (!dosfile::eof(ch)) {
        std::string line = dosfile::line_input(ch);
        if (char_at(line, 1) == '@' && mid(line, 2, 11) == key) {
          header = line;
          break;
        }
      }
    } catch (const platform::RuntimeError&) {
    }
    dosfile::close(ch);
  }
  // Padding makes the setting columns exist even in a short header line.
  header = pad(header, 80);
  g_x.trace = char_at(header, 13) == 't';
  g_x.c14 = char_at(header, 14);
  g_x.c15 = char_at(header, 15);
  for (int r = 0; r < 3; ++r) {
    // Four digits per range from column 64 on: "0503" there cuts 3 characters from column 5. Blank
    // digits give no cut.
    g_x.del_col[r] = static_cast<int>(val(mid(header, 64 + 4 * r, 2)));
    g_x.del_cnt[r] = static_cast<int>(val(mid(header, 66 + 4 * r, 2)));
  }
  bool odd = true;
  for (auto& d : defs) {
    // A layout line may stand anywhere in the block, even between a pattern and its template,
    // because it does not change the alternation.
    if (char_at(d, 1) == '|') {
      take_layout(d);
      continue;
    }
    // A closing "·" stands for a blank, which lets a definition end in a visible character and
    // still have its full width. It must go before fields_of() sees it, where it would count as a
    // marker.
    if (!d.empty() && u(d.back()) == kDot) d.back() = ' ';
    if (odd) {
      g_x.pairs.push_back(Pair{d, {}, fields_of(d)});
    } else {
      g_x.pairs.back().tmpl = d;
    }
    odd = !odd;
  }
}

// --- matching -------------------------------------------------------------

bool date_ok(const std::string& f) {
  // Checks the form dd/mm/yy or dd/mm/yyyy, with a blank allowed for the first digit of the day.
  // It is no calendar check: "39/19/99" passes.
  if (f.size() != 8 && f.size() != 10) return false;
  for (size_t i = 0; i < f.size(); ++i) {
    unsigned char c = u(f[i]);
    bool ok = i == 0 ? (c == ' ' || (c >= '0' && c <= '3'))
              : (i == 2 || i == 5) ? c == '/'
              : i == 3 ? (c == '0' || c == '1')
                       : is_digit(c);
    if (!ok) return false;
  }
  return true;
}

// Tests the text of one field against its marker. Markers without a rule here accept anything,
// even an empty text.
bool field_ok(const Field& fd, const std::string& f, bool ends_text) {
  unsigned char m = fd.marker;
  if (m == '}') return date_ok(f);
  // Digits, with points allowed after the first character: "1.234" passes, ".5" and " 12" do not.
  if (m == '{') {
    if (f.empty()) return false;
    for (size_t i = 0; i < f.size(); ++i)
      if (!is_digit(u(f[i])) && !(f[i] == '.' && i > 0)) return false;
    return true;
  }
  // An amount: leading blanks, then a digit or minus, then digits, commas, points and minus signs.
  // "  1.234,50-" passes; a field of blanks, or a blank after the number, fails.
  if (m == 0x9C || m == 0x9D || m == 0x9E || m == 0x9F) {  // "£", "¥", "₧", "ƒ"
    bool started = false;
    for (size_t i = 0; i < f.size(); ++i) {
      char c = f[i];
      if (!started) {
        if (c == ' ' && !(ends_text && i + 1 == f.size())) continue;
        if (c != '-' && !is_digit(u(c))) return false;
        started = true;
      } else if (!is_digit(u(c)) && c != ',' && c != '-' && c != '.') {
        return false;
      }
    }
    return started;
  }
  // Blanks pass here too, so a line without a sign still matches.
  if (m == kSign) {
    for (char c : f)
      if (c != ' ' && c != '+' && c != '-') return false;
    return true;
  }
  // A word must begin with a letter or digit and contain a letter: "12A" passes, "123" does not.
  if (m == 0xAE || m == 0xAF) {  // "«", "»"
    if (f.empty() || !(is_letter(u(f[0])) || is_digit(u(f[0])))) return false;
    for (char c : f)
      if (is_letter(u(c))) return true;
    return false;
  }
  return true;
}

// The text of each field, or nothing when the text does not match.
bool match(const Pair& p, const std::string& text, std::vector<std::string>& values) {
  // The text may be shorter than the pattern: literals beyond its end are not compared, and fields
  // there get an empty value, which date, number and word markers refuse.
  if (text.size() > p.pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = u(p.pattern[i]);
    if (!is_marker(c) && text[i] != p.pattern[i]) return false;
  }
  values.clear();
  for (const auto& fd : p.fields) {
    std::string f = fd.start < text.size() ? text.substr(fd.start, fd.len) : std::string();
    bool ends_text = fd.start + fd.len >= text.size();
    if (!field_ok(fd, f, ends_text)) return false;
    values.push_back(f);
  }
  return true;
}

// --- templates ------------------------------------------------------------

struct Run {
  size_t start, len;
};

// Builds a line of n characters, the length of the text, so whatever the template places beyond it
// is dropped. Literals are copied first; then the k-th field of a marker goes to the k-th run of
// that marker in the template, which lets fields change places.
std::string apply(const Pair& p, const std::vector<std::string>& values, size_t n) {
  std::string out(n, ' ');
  const std::string& t = p.tmpl;
  for (size_t i = 0; i < t.size() && i < n; ++i) {
    unsigned char c = u(t[i]);
    if (!is_marker(c) || c == kU || c == kA || is_align(c)) out[i] = t[i];
  }
  // The runs of each marker in the template, in order.
  auto runs_of = [&](unsigned char m) {
    std::vector<Run> r;
    for (size_t i = 0; i < t.size(); ++i) {
      if (u(t[i]) != m) continue;
      if (!r.empty() && r.back().start + r.back().len == i)
        r.back().len++;
      else
        r.push_back(Run{i, 1});
    }
    return r;
  };
  std::vector<int> seen(256, 0);
  long prev_start = -1, prev_len = 0;  // where the previous field was put
  for (size_t k = 0; k < p.fields.size(); ++k) {
    const Field& fd = p.fields[k];
    std::string v = values[k];
    auto runs = runs_of(fd.marker);
    int idx = seen[fd.marker]++;
    if (idx >= static_cast<int>(runs.size())) {
      // A sign without a place of its own stands just left of the previous field's text.
      std::string sg = trim(v);
      // For example, after a field at position 10 holding "   12,50", the text starts at 13 and
      // the sign goes to 12. An occupied position is left alone. Other fields without a run are
      // left out of the output.
      if (fd.marker == kSign && !sg.empty() && prev_start >= 0) {
        long q = prev_start;
        while (q < prev_start + prev_len && q < static_cast<long>(n) && out[static_cast<size_t>(q)] == ' ') ++q;
        if (q - 1 >= 0 && q - 1 < static_cast<long>(n) && out[static_cast<size_t>(q - 1)] == ' ')
          out[static_cast<size_t>(q - 1)] = sg[0];
      }
      continue;
    }
    Run r = runs[static_cast<size_t>(idx)];
    if (fd.marker == '}' && !v.empty() && v[0] == ' ') v[0] = '0';
    // A value longer than its run loses its right end; a shorter one is filled with blanks on the
    // right.
    if (v.size() > r.len) v.resize(r.len);
    if (fd.align == kAlignStar)
      for (auto& c : v)
        if (c == '*') c = ' ';
    for (size_t i = 0; i < r.len && r.start + i < n; ++i) out[r.start + i] = i < v.size() ? v[i] : ' ';
    // The blank nearest the right end of the run becomes "╖": "  1250" turns into " ╖1250". A run
    // without blanks stays as it is.
    if (fd.align == kAlignR || fd.align == kAlignStar) {
      for (size_t i = r.len; i-- > 0;) {
        if (r.start + i < n && out[r.start + i] == ' ') {
          out[r.start + i] = static_cast<char>(kAlignR);
          break;
        }
      }
    }
    prev_start = static_cast<long>(r.start);
    prev_len = static_cast<long>(r.len);
  }
  return out;
}

// --- replacements -----------------------------------------------------------

void replace_minus(std::string& s, char by) {
  // A minus counts as a sign when a digit follows, directly or after blanks: those in "-5" and "-
  // 5" are replaced, those in "A-B" and "5-" stay.
  bool replaced_prev = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '-') {
      replaced_prev = false;
      continue;
    }
    size_t j = i + 1;
    while (j < s.size() && s[j] == ' ') ++j;
    if (replaced_prev || (j < s.size() && is_digit(u(s[j])))) {
      s[i] = by;
      replaced_prev = true;
    } else {
      replaced_prev = false;
    }
  }
}

// Replaces a run of underscores that directly follows other text. Runs at the line start or after
// a blank stay: with ".", "AB__ __" becomes "AB.. __".
void replace_underscores(std::string& s, char by) {
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] != '_' || s[i - 1] == '_' || s[i - 1] == ' ') continue;
    for (size_t j = i; j < s.size() && s[j] == '_'; ++j) s[j] = by;
  }
}

// --- the final rewrite --------------------------------------------------------

std::string header_form() {
  std::string h = g_x.layout;
  // The leading "|" would show in the output; it gives way to the character beside it, or to a
  // blank if that is a ";".
  if (h.size() >= 2) h[0] = h[1] == ';' ? ' ' : h[1];
  if (g_x.plain) return h;
  std::string out;
  for (size_t i = 0; i < h.size(); ++i) {
    bool zero = h[i] == '0';
    bool prev0 = i > 0 && h[i - 1] == '0';
    bool next0 = i + 1 < h.size() && h[i + 1] == '0';
    // "00 " becomes "0 " and a single "0" becomes "0.00"; "000" and longer runs pass unchanged.
    // The tests look at h, not at out, so earlier replacements do not influence later ones.
    if (zero && next0 && !prev0 && i + 2 < h.size() && h[i + 2] == ' ') {
      out += "0 ";
      i += 2;
    } else if (zero && !prev0 && !next0) {
      out += "0.00";
    } else {
      out += h[i];
    }
  }
  return out;
}

std::string cell(const std::string& c) {
  // Quoting follows the CSV convention, with inner quotes doubled: 5;3" becomes "5;3""". With a
  // blank as separator nothing is quoted.
  if ((g_x.sep != ';' && g_x.sep != '\t') || (c.find(g_x.sep) == std::string::npos && c.find('"') == std::string::npos))
    return c;
  std::string q = "\"";
  for (char ch : c) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

std::string columns(std::string line) {
  size_t w = g_x.layout.size();
  line = pad(line, static_cast<long>(w));
  // A boundary b is 1-based, so line[b] is the first character after it, and the slashes of a date
  // stand in columns b+3 and b+6.
  for (size_t b : g_x.bounds) {
    // A date just after a boundary gets "." for "/" and "0" for a blank day.
    if (char_at(line, static_cast<long>(b + 3)) == '/' && char_at(line, static_cast<long>(b + 6)) == '/') {
      line[b + 2] = '.';
      line[b + 5] = '.';
      if (line[b] == ' ') line[b] = '0';
    }
  }
  std::string out;
  size_t from = 1;
  for (size_t k = 0; k <= g_x.bounds.size(); ++k) {
    size_t to = k < g_x.bounds.size() ? g_x.bounds[k] - 1 : w;
    out += cell(mid(line, static_cast<long>(from), static_cast<long>(to + 1 - from)));
    // The character at the boundary column itself is replaced by the separator: with boundaries 5
    // and 9, "ABCD 123 XYZ" becomes "ABCD;123;XYZ".
    if (k < g_x.bounds.size()) {
      out += g_x.sep;
      from = g_x.bounds[k] + 1;
    }
  }
  return out;
}

// Cuts the whole output file into columns. The new text replaces the file
// through a temporary file renamed over it, so that the file is never seen
// half rewritten. Channel 10 is open on it again afterwards, for appending,
// also when the rewrite failed (then it throws).
void rewrite() {
  const std::string& name = g_x.out_name;
  dosfile::close(10);
  try {
    ChannelGuard guard;
    const int in = dosfile::freefile();
    dosfile::open(in, name, dosfile::Mode::Input);
    guard.own(in);
    std::string text;
    bool first = true;
    while (!dosfile::eof(in)) {
      std::string line = dosfile::line_input(in);
      // WTKED143 puts CR LF before the first text of a file, which leaves an empty first line; the
      // column header takes its place.
      if (first && line.empty())
        text += header_form();
      else if (line == "\x0c")
        text += line;
      else
        text += columns(line);
      text += "\r\n";
      first = false;
    }
    // The input channel is closed before the file it reads is replaced.
    guard.close();
    dosfile::replace(name, text);
  } catch (...) {
    dosfile::open(10, name, dosfile::Mode::Append);
    throw;
  }
  dosfile::open(10, name, dosfile::Mode::Append);
}

// The rewrite at the end of the export; a failure is remembered for the next call.
void final_rewrite() {
  g_x.rewrite_failed = false;
  try {
    rewrite();
  } catch (...) {
    // The exception goes on to the caller; the flag is what makes the next WTKED146 call repeat
    // the rewrite, as active is already false by then.
    g_x.rewrite_failed = true;
    throw;
  }
}

// Shows a converted line and waits for a key; Esc ends the program.
void trace(const std::string& s) {
  auto& sc = platform::screen();
  int row = state().MSGROW > 0 ? state().MSGROW : 1;
  int col = state().MSGCOL > 0 ? state().MSGCOL : 33;
  // 81 - col characters reach just to column 80 of the screen.
  sc.put_text(row, col, left(s, 81 - col), 0x0E);
  for (;;) {
    platform::wait_input(1);
    if (auto k = platform::keyboard::take()) {
      if (k->ch == 27) end_suite(0);
      return;
    }
  }
}

bool begins(const std::string& s, unsigned char c, size_t n) {
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (u(s[i]) != c) return false;
  return true;
}

}  // namespace

void WTKED146(std::string& line) {
  auto& L = lib();
  bool end = begins(line, kCedilla, 4);
  // The control line starts the export.
  if (!end && begins(line, kCedilla, 2) && line.size() >= 4 && line[2] == '\x0c') {
    // Each control line starts from fresh settings, so nothing of an earlier export, not even a
    // pending rewrite, carries over.
    g_x = Export{};
    std::string form = left(L.WOUT, 2);
    // Form code "00" leaves the export inactive, and the report lines pass unchanged.
    if (form == "00") return;
    g_x.minus = line[3] != '\x1e';
    if (char_at(form, 1) == '1') {
      g_x.plain = true;
      // The leading "1" is just a switch: form "12" uses the definitions stored under "02".
      form[0] = '0';
    }
    std::string name = rtrim(left(L.P4, 8));
    std::string key = pad(L.P4, 8) + " " + pad(form, 2);
    std::string out = L.WOUT.size() > 7 ? rtrim(mid(L.WOUT, 5)) : name + ".TXT";
    // The point is looked for after the last "\" or ":", so that one in a folder name does not
    // pass for an extension.
    size_t slash = out.find_last_of("\\:");
    if (out.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) out += ".CSV";
    g_x.out_name = out;
    read_definitions(key);
    // Either part is enough: pairs alone convert lines, a layout alone cuts the finished file into
    // columns.
    if (g_x.pairs.empty() && !g_x.has_layout) {
      L.WMASK = "*Trasferimento a Excel non ancora attivato";
      state().SE = 102;
      g_x = Export{};
      return;
    }
    g_x.active = true;
    return;
  }
  // After a failed final rewrite the next call only tries the rewrite again:
  // its line, already converted, stays as it is.
  if (g_x.rewrite_failed) {
    final_rewrite();
    return;
  }
  if (!g_x.active) return;
  // The end mark itself must not reach the file; a form feed goes out in its place.
  if (end) line = "\x0c";
  // The printable part lies between the control characters at both ends.
  auto edge = [](char c) { return c == '\x0c' || c == '\r' || c == '\n' || c == '\0'; };
  size_t b = 0, e = line.size();
  while (b < e && edge(line[b])) ++b;
  std::string text = line.substr(b);
  // The cuts are made in turn, so the second and third columns count in the text already shortened
  // by the cuts before them.
  for (int r = 0; r < 3; ++r) {
    if (g_x.del_col[r] > 0 && g_x.del_cnt[r] > 0 && static_cast<size_t>(g_x.del_col[r]) <= text.size())
      text.erase(static_cast<size_t>(g_x.del_col[r] - 1), static_cast<size_t>(g_x.del_cnt[r]));
  }
  size_t te = text.size();
  while (te > 0 && edge(text[te - 1])) --te;
  std::string tail = text.substr(te);
  text.resize(te);
  if (!text.empty()) {
    std::string result = text;
    std::vector<std::string> values;
    // The first matching pair wins, so the order in VARDOEXC matters. A line that matches none
    // keeps its text but still goes through the replacements below.
    for (const auto& p : g_x.pairs) {
      if (match(p, text, values)) {
        result = apply(p, values, text.size());
        break;
      }
    }
    if (g_x.minus && g_x.c14 != '-') replace_minus(result, g_x.c14);
    if (g_x.c15 != '-') replace_underscores(result, g_x.c15);
    // The first CHR(255) from column 71 on becomes "á", one of the characters take_layout()
    // accepts as a boundary.
    if (result.size() > 70) {
      size_t p = result.find(static_cast<char>(kCut), 70);
      if (p != std::string::npos) result[p] = static_cast<char>(kA);
    }
    if (g_x.trace) trace(result);
    text = std::move(result);
  }
  // Set before the final rewrite, so that the caller holds the converted line even if the rewrite
  // throws.
  line = line.substr(0, b) + text + tail;
  if (end && g_x.has_layout) {
    // Leaves the numeric columns in WSKEY, for example "A,C,", or "1A,C," for numbers without
    // decimals.
    L.WSKEY = (g_x.plain ? "1" : "") + g_x.numeric;
    g_x.active = false;
    final_rewrite();
  } else if (end) {
    g_x.active = false;
  }
}

}  // namespace vardo
