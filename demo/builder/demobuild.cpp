/*
 * Turns the text sources of an installation into fixed-length record files under DOS names,
 * stopping with a BuildError at a source it cannot accept. build_installation runs the steps in an
 * order they depend on: settings, folders, tables, folder writers, then firms, which read back
 * files written by the earlier steps. A firm's text passes through parse_firm into plain
 * structures, and make_year_files turns each year into journal and archive records, posting the
 * rows first because the account records need their totals. Posting and tax checks run suite
 * procedures on global shared state, so a StateGuard surrounds them and puts that state back.
 */
#include "demo/builder/demobuild.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "accounting/archives/firmheader.hpp"
#include "accounting/balance/postings.hpp"
#include "accounting/vat/vdorigiva.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/taxcodes/wtked634.hpp"
#include "platform/codepage.hpp"
#include "platform/install.hpp"

namespace vardo::demo {
namespace fs = std::filesystem;
namespace {

// Binary mode keeps every byte as it is: besides text sources this reads back record files, where
// a CR, LF or NUL may be data. An empty file gives an empty string.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw BuildError("cannot read " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  // An output stream does not create folders, so the parents are made first; callers may name a
  // file in a folder that folders.txt does not list.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw BuildError("cannot write " + p.string());
}

// A CR is dropped only just before an LF. A last line without LF still counts, but a final LF adds
// no empty line: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Splits "word rest of line" at the first blank.
std::pair<std::string, std::string> head(const std::string& s) {
  size_t b = s.find(' ');
  if (b == std::string::npos) return {s, ""};
  size_t r = s.find_first_not_of(' ', b);
  return {s.substr(0, b), r == std::string::npos ? "" : s.substr(r)};
}

// A value that may be quoted to keep blanks at its ends.
std::string unquote(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

// Reads pairs left to right: a quoted value runs to the next double quote and has no escape for
// one inside, a bare value ends at the next blank. For desc="A B" amount=100 the result is desc ->
// A B and amount -> 100. A key given twice keeps its last value.
std::map<std::string, std::string> key_values(const std::string& s, const std::string& where) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    size_t eq = s.find('=', i);
    if (eq == std::string::npos) throw BuildError(where + ": key=value expected in '" + s.substr(i) + "'");
    std::string key = s.substr(i, eq - i);
    i = eq + 1;
    std::string v;
    if (i < s.size() && s[i] == '"') {
      size_t e = s.find('"', i + 1);
      if (e == std::string::npos) throw BuildError(where + ": unterminated quote");
      v = s.substr(i + 1, e - i - 1);
      i = e + 1;
    } else {
      size_t e = s.find(' ', i);
      v = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
      i = e == std::string::npos ? s.size() : e;
    }
    out[key] = v;
  }
  return out;
}

std::string cp437(const std::string& utf8, const std::string& where) {
  // NUL is asked for as the substitute for a character without a code page 437 byte, so a NUL in
  // the result that the input did not have reveals one.
  std::string s = platform::codepage::utf8_to_cp437(utf8, '\0');
  if (s.find('\0') != std::string::npos && utf8.find('\0') == std::string::npos)
    throw BuildError(where + ": a character outside code page 437");
  return s;
}

// Left-pads with zeros to exactly `width`, so "42" at width 5 becomes "00042" and an empty value
// becomes all zeros; callers that want a blank field must test for empty first. The width check
// has to precede the subtraction below, which is unsigned and would wrap.
std::string digits(const std::string& v, int width, const std::string& where) {
  for (char c : v)
    if (c < '0' || c > '9') throw BuildError(where + ": digits expected, not '" + v + "'");
  if (static_cast<int>(v.size()) > width) throw BuildError(where + ": '" + v + "' is wider than " + std::to_string(width));
  return std::string(static_cast<size_t>(width) - v.size(), '0') + v;
}

// Two-digit years pivot at 80: 79 is 2079 and 80 is 1980.
int full_year(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

// YYYYMMDD of a DDMM journal date inside the fiscal year starting on `start` (DDMMYY).
long journal_key(const std::string& ddmm, const std::string& fy) {
  int sm = std::stoi(fy.substr(2, 2)), sy = full_year(std::stoi(fy.substr(4, 2)));
  int ey = full_year(std::stoi(fy.substr(10, 2)));
  int d = std::stoi(ddmm.substr(0, 2)), m = std::stoi(ddmm.substr(2, 2));
  int y = m >= sm ? sy : ey;
  return y * 10000L + m * 100 + d;
}

long ddmmyy_key(const std::string& s) {
  return full_year(std::stoi(s.substr(4, 2))) * 10000L + std::stoi(s.substr(2, 2)) * 100 + std::stoi(s.substr(0, 2));
}

}  // namespace

std::vector<std::string> source_lines(const std::string& text) { return lines_of(text); }

std::vector<SourceStatement> source_statements(const std::string& text, const std::string& where) {
  std::vector<SourceStatement> out;
  int n = 0;
  for (const std::string& raw : lines_of(text)) {
    // Skipped lines are counted too, so the place in a message matches the line in the source.
    ++n;
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t b = line.find(' ');
    out.push_back({line.substr(0, b), b == std::string::npos ? "" : trim(line.substr(b)), where + ":" + std::to_string(n)});
  }
  return out;
}

std::map<std::string, std::string> source_fields(const std::string& s, const std::string& where) {
  return key_values(s, where);
}

std::string source_cp437(const std::string& utf8, const std::string& where) { return cp437(utf8, where); }

namespace {

// The shared state and the library block as they were before the builder
// used procedures of the suite that work on them.
struct StateGuard {
  SharedState s = state();
  LibraryBlock l = lib();
  StateGuard() = default;
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;
  ~StateGuard() {
    state() = std::move(s);
    lib() = std::move(l);
  }
};

// A tax identifier of an account or a person: valid unless the source marks
// it as deliberately wrong, and then it must fail the check.
void check_tax_id(const std::string& code, bool marked_wrong, const std::string& where) {
  if (code.empty()) return;
  bool ok = valid_tax_id(code);
  // The mark is checked in both directions, so a test identifier meant to be wrong cannot turn out
  // valid unnoticed.
  if (ok && marked_wrong) throw BuildError(where + ": '" + code + "' is marked wrong but passes the check");
  if (!ok && !marked_wrong) throw BuildError(where + ": '" + code + "' is not a valid fiscal code or VAT number");
}

}  // namespace

bool valid_tax_id(const std::string& code) {
  StateGuard guard;
  // WTKED634 has no parameters: it takes the identifier from WFIELD, padded to 16, and leaves its
  // verdict in CURPOS, where 0 means accepted. CURPOS is read for the return value before the
  // guard's destructor restores the old state.
  lib().WFIELD = pad(code, 16);
  lib().WMASK.clear();
  lib().WAUXInt = 0;
  WTKED634();
  return state().CURPOS == 0;
}

// Without a drive letter the path is on C. Names are upper-cased and both slashes separate them,
// so "c:\vardo/vardomsg" becomes VARDO/VARDOMSG under the folder of drive C. A part ".." is
// refused, as it would climb out of the drive's folder.
fs::path Output::file(const std::string& dos_path, const std::string& where) const {
  std::string dos = dos_path;
  char drive = 'C';
  if (dos.size() >= 2 && dos[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0])));
    dos = dos.substr(2);
  }
  auto it = drives.find(drive);
  if (it == drives.end()) throw BuildError(where + ": drive " + std::string(1, drive) + " is not set");
  fs::path p = it->second;
  std::string part;
  // The added backslash closes the last name, which would otherwise never be appended; empty parts
  // from leading or doubled separators are skipped.
  for (char c : dos + "\\") {
    if (c == '\\' || c == '/') {
      if (part == "..") throw BuildError(where + ": '..' in a target");
      if (!part.empty()) p /= ucase(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return p;
}

void Output::write(const std::string& dos, const std::string& bytes, const std::string& where) const {
  write_bytes(file(dos, where), bytes);
}

std::string decode_record_line(const std::string& utf8, const std::string& where) {
  // "\xNN" is the byte NN and "\\" one backslash; any other backslash stands for itself.
  std::string out, plain;
  // Ordinary text gathers in `plain` and is converted as a run, because a UTF-8 character may span
  // several bytes. Escaped bytes go straight to `out`, past the conversion, so "\x00" does not
  // trip the NUL test in cp437.
  auto flush = [&] {
    out += cp437(plain, where);
    plain.clear();
  };
  for (size_t i = 0; i < utf8.size(); ++i) {
    // The doubled backslash is tested before "\x", so "\\x41" stays the text \x41 instead of
    // becoming the byte 41.
    if (utf8[i] == '\\' && i + 1 < utf8.size() && utf8[i + 1] == '\\') {
      plain += '\\';
      ++i;
    } else if (utf8[i] == '\\' && i + 1 < utf8.size() && utf8[i + 1] == 'x') {
      std::string hex = utf8.substr(i + 2, 2);
      if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
          !std::isxdigit(static_cast<unsigned char>(hex[1])))
        throw BuildError(where + ": bad \\x escape");
      flush();
      out += static_cast<char>(std::stoi(hex, nullptr, 16));
      // Three here and one from the loop step over the four characters of the escape.
      i += 3;
    } else {
      plain += utf8[i];
    }
  }
  flush();
  return out;
}

// Reads line by line, with `y` pointing at the year section that receives the lines. Lines
// starting with @ are accepted anywhere, and whether @code and @folder were given is checked only
// at the end. Accounts named by rows and persons are not looked up here; make_year_files does that
// with the whole chart at hand.
FirmSource parse_firm(const std::string& text, const std::string& where) {
  FirmSource f;
  YearSource* y = nullptr;
  int n = 0;
  for (const std::string& raw : lines_of(text)) {
    ++n;
    std::string w = where + ":" + std::to_string(n);
    std::string line = rtrim(raw);
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    auto [word, rest] = head(trim(line));
    if (word == "@code") f.code = digits(rest, 6, w);
    else if (word == "@folder") f.folder = digits(rest, 5, w);
    else if (word == "@regime") f.regime = std::stoi(digits(rest, 1, w));
    else if (word == "year") {
      std::istringstream is(rest);
      std::string yr, kind, cur;
      is >> yr >> kind >> cur;
      YearSource ys;
      ys.year = std::stoi(digits(yr, 4, w));
      if (kind != "current" && kind != "past") throw BuildError(w + ": year YYYY current|past [euro|lire]");
      ys.current = kind == "current";
      // Euro is the default; only the word "lire" selects Lire.
      ys.euro = cur != "lire";
      f.years.push_back(ys);
      // push_back may move the years in memory, so the pointer is taken anew after each one;
      // nothing else adds to the vector while it is in use.
      y = &f.years.back();
    } else if (!y) {
      throw BuildError(w + ": '" + word + "' before the first year section");
    } else if (word == "status") {
      auto [pos, t] = head(rest);
      int p = std::stoi(pos);
      // Positions 1-6 are closed to the source because make_year_files puts the firm code there.
      if (p < 7 || p > kStatusLength) throw BuildError(w + ": status position 7-366 expected");
      y->status[p] = decode_record_line(unquote(t), w);
    } else if (word == "group") {
      auto [code, name] = head(rest);
      AccountSource a;
      // The code stays empty, and that is how make_year_files tells a group or class heading from
      // an account.
      a.group = code;
      a.name = cp437(name, w);
      y->accounts.push_back(a);
    } else if (word == "account") {
      auto [code, r1] = head(rest);
      auto [group, r2] = head(r1);
      auto [type, name] = head(r2);
      AccountSource a;
      a.code = digits(code, 5, w);
      a.group = group;
      a.type = type == "-" ? ' ' : type[0];
      std::vector<std::string> parts;
      // Cuts at " | " with its blanks, so a bar without blanks around it remains part of the text.
      // The last part has no bar after it and ends the loop.
      for (size_t from = 0;;) {
        size_t bar = name.find(" | ", from);
        parts.push_back(name.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 3;
      }
      if (parts.size() > 3) throw BuildError(w + ": NAME | ADDRESS | key=value ...");
      a.name = cp437(parts[0], w);
      if (parts.size() > 1) a.extra = cp437(parts[1], w);
      if (parts.size() > 2) {
        for (auto& [k, v] : key_values(parts[2], w)) {
          if (k == "fiscal") a.fiscal = v;
          else if (k == "vat") a.vat = v;
          else if (k == "wrong") a.wrong = v;
          else throw BuildError(w + ": unknown account data '" + k + "'");
        }
      }
      y->accounts.push_back(a);
    } else if (word == "person") {
      auto [account, r1] = head(rest);
      PersonSource ps;
      ps.account = digits(account, 5, w);
      ps.fields = key_values(r1, w);
      // The source line is kept for messages, since the later checks no longer see the text.
      ps.line = n;
      y->persons.push_back(ps);
    } else if (word == "row" || word == "more") {
      RowSource r;
      r.fields = key_values(rest, w);
      r.line = n;
      r.continues = word == "more";
      if (r.continues && y->rows.empty()) throw BuildError(w + ": 'more' needs a 'row' before it");
      y->rows.push_back(r);
    } else {
      throw BuildError(w + ": unknown line '" + word + "'");
    }
  }
  if (f.code.empty() || f.folder.empty()) throw BuildError(where + ": @code and @folder are required");
  return f;
}

namespace {

// DDMMYY of a YYYYMMDD key.
std::string ddmmyy(long key) {
  // Each part is cut to its last two digits: 20260315 gives 15, then 202603 gives 03, then 2026
  // gives 26, together "150326".
  auto two = [](long v) { return right("0" + std::to_string(v % 100), 2); };
  return two(key % 100) + two(key / 100) + two(key / 10000);
}

std::string amount_text(double v, int width, const std::string& where) {
  // digits accepts nothing but 0-9, so a total whose text has a sign, a point or an exponent stops
  // the build instead of spoiling the column.
  return digits(number_text(v), width, where);
}

struct Totals {
  double debit = 0, credit = 0;
  // Tells an account that was posted to, even with a zero sum, from one never touched, whose total
  // columns stay blank.
  bool moved = false;
};

constexpr int kBookLines = 50;  // lines of a journal-book page

}  // namespace

YearFiles make_year_files(const FirmSource& firm, const YearSource& year, const SuiteTables* tables) {
  const std::string where = "firm " + firm.code + " year " + std::to_string(year.year);
  std::string status = pad(firm.code, kStatusLength);
  // The texts are laid over the record in ascending position, so where two overlap the one
  // starting further on wins.
  for (auto& [p, t] : year.status) mid_assign(status, p, t);
  FirmStatus st(status);
  std::string fy = st.get(FirmStatus::kFiscalYear);
  if (trim(fy).size() != 12) throw BuildError(where + ": status 86 must hold the fiscal year (DDMMYYDDMMYY)");
  long fy_from = ddmmyy_key(fy.substr(0, 6)), fy_to = ddmmyy_key(fy.substr(6, 6));
  if (st.blank(FirmStatus::kCurrency)) st.set(365, 2, year.euro ? "EE" : "LL");
  else if (st.euro() != year.euro) throw BuildError(where + ": status 365 and the year's currency differ");
  std::string book = st.get(FirmStatus::kBookDates);
  // Twelve zeros count as no bound book, the same as a blank field.
  bool has_book = trim(book).size() == 12 && book != std::string(12, '0');
  long book_from = has_book ? ddmmyy_key(book.substr(0, 6)) : 0, book_to = has_book ? ddmmyy_key(book.substr(6, 6)) : 0;

  check_tax_id(trim(st.get(FirmStatus::kVatNumber)), false, where + " status 187");
  std::set<std::string> codes;
  for (const auto& a : year.accounts)
    if (!a.code.empty() && !codes.insert(a.code).second) throw BuildError(where + ": account " + a.code + " twice");

  StateGuard guard;
  // Without a table every causal reads as blank: a row moves its amount and
  // its VAT from its credit account to its debit account.
  state().CAUSAL = tables ? tables->causal : std::vector<std::string>{};
  state().CODETAB = tables ? tables->codetab : std::vector<std::string>{std::string()};
  state().REGIME = firm.regime;
  // VDORIGIVA works from this shared state, so the causals, regime and status must all be in place
  // before the first row is decoded.
  lib().WROW = status;

  std::map<std::string, Totals> totals;
  YearFiles out;
  int index = 0;
  long first_key = 0, last_key = 0;
  double reg_debit = 0, reg_credit = 0, book_debit = 0, book_credit = 0;
  // The page starts out as full, so the first row of the bound book opens page 1.
  int reg_line = 0, page = 0, line = kBookLines;
  const RowSource* head_row = nullptr;
  // Runs at every "row" line and once more after the loop, or the last registration would go
  // unchecked. Before the first row there is no head_row and nothing to compare. The exact
  // comparison of doubles works because whole units add up without rounding.
  auto close_registration = [&] {
    if (head_row && reg_debit != reg_credit)
      throw BuildError(where + ": the registration at line " + std::to_string(reg_line) + " does not balance: debit " +
                       number_text(reg_debit) + ", credit " + number_text(reg_credit));
    reg_debit = reg_credit = 0;
  };
  for (const RowSource& r : year.rows) {
    if (!r.continues) {
      close_registration();
      head_row = &r;
      reg_line = r.line;
    }
    std::string w = where + " row at line " + std::to_string(r.line);
    auto own = [&](const char* k) {
      auto it = r.fields.find(k);
      return it == r.fields.end() ? std::string() : it->second;
    };
    // A "more" row takes the registration's date, causal and document unless it gives its own.
    auto get = [&](const char* k) {
      // A value given as empty counts as missing and is inherited. The source is always the "row"
      // line that opened the registration, not the "more" line before; accounts and amounts are
      // never inherited.
      std::string v = own(k);
      static const std::set<std::string> inherited = {"date", "causal", "doc", "docdate", "reg"};
      if (v.empty() && r.continues && inherited.count(k)) {
        auto it = head_row->fields.find(k);
        if (it != head_row->fields.end()) v = it->second;
      }
      return v;
    };
    // mid_assign counts columns from 1 and the index operator from 0, so the kind written at
    // column 1 is row[0] below and the state at column 2 is row[1].
    std::string row(kArchiveRecord, ' ');
    std::string kind = get("kind");
    mid_assign(row, 1, kind.empty() ? "F" : kind);
    mid_assign(row, 2, get("state").empty() ? " " : get("state"));
    mid_assign(row, 3, firm.code);
    std::string pos = get("pos");
    if (pos.empty()) {
      // Numbers the rows in blocks of 25: row index 0 gives 010101, index 24 gives 010125, index
      // 25 gives 010201. The block has two digits, so from index 2475 on it would be 100 and
      // digits throws; a longer year must give its own `pos`.
      pos = "01" + digits(std::to_string(index / 25 + 1), 2, w) + digits(std::to_string(index % 25 + 1), 2, w);
    }
    mid_assign(row, 9, digits(pos, 6, w));
    std::string date = digits(get("date"), 4, w);
    long key = journal_key(date, fy);
    if (key < fy_from || key > fy_to) throw BuildError(w + ": date " + date + " outside the fiscal year");
    // Rows need not come in date order, so the range is kept as a running minimum and maximum;
    // zero in first_key means no row yet.
    if (!first_key || key < first_key) first_key = key;
    if (key > last_key) last_key = key;
    mid_assign(row, 15, date);
    mid_assign(row, 19, pad(get("causal"), 4));
    // A number of 5 digits at most is the document number (24-28); a wider one
    // fills the whole document-number field (22-28).
    const std::string doc = get("doc");
    if (doc.size() > 5)
      mid_assign(row, 22, digits(doc, 7, w));
    else if (!doc.empty())
      mid_assign(row, 24, digits(doc, 5, w));
    if (!get("docdate").empty()) mid_assign(row, 29, digits(get("docdate"), 6, w));
    mid_assign(row, 35, pad(get("reg"), 2));
    std::string debit = get("debit"), credit = get("credit");
    if (!debit.empty()) mid_assign(row, 37, digits(debit, 5, w));
    if (!credit.empty()) mid_assign(row, 42, digits(credit, 5, w));
    std::string amount = get("amount"), vat = get("vat"), rate = get("rate");
    // Each currency has its own columns, and the other's stay blank. Euro amounts take 94-103 and
    // Euro VAT 104-113; Lire amounts take 47-56 and Lire VAT 59-67, one digit narrower because the
    // description begins at 68.
    if (!amount.empty()) mid_assign(row, year.euro ? 94 : 47, digits(amount, 10, w));
    if (!vat.empty()) mid_assign(row, year.euro ? 104 : 59, digits(vat, year.euro ? 10 : 9, w));
    if (!rate.empty()) mid_assign(row, 57, pad(rate, 2));
    mid_assign(row, 68, pad(cp437(get("desc"), w), 26));

    // Post the row as the balance computation does, on a copy of it.
    size_t lines = 1;
    // Only rows of kind F with a state below 'D' move accounts: blank and A to C post, D and above
    // do not. Other rows are still written to the journal, and dated within the bound book they
    // take a line in it.
    if (row[0] == 'F' && row[1] < 'D') {
      // The copy is made before the book stamp further down, so the decoding sees the row with the
      // state the source gave.
      state().JRREC = row;
      RowVat d;
      VDORIGIVA(year.euro ? 1 : 0, d);
      RowPostings posted = posting_slots(d);
      for (const Posting& p : posted.slots) {
        // Checked before `totals` is touched, so an unknown account never gets an entry there.
        if (!codes.count(p.account))
          throw BuildError(w + ": slot " + std::to_string(p.slot) + " posts to account '" + p.account +
                           "', which is not in the chart");
        Totals& t = totals[p.account];
        (p.debit ? t.debit : t.credit) += p.amount;
        t.moved = true;
        (p.debit ? reg_debit : reg_credit) += p.amount;
      }
      // A row fills one book line for each posting slot, and one line when it has none.
      lines = std::max<size_t>(1, posted.slots.size());
      if (has_book && key >= book_from && key <= book_to)
        for (const Posting& p : posted.slots) (p.debit ? book_debit : book_credit) += p.amount;
    }
    // Rows of the last bound book: printed, with their page and line in it.
    if (has_book && key >= book_from && key <= book_to) {
      if (own("state").empty()) row[1] = 'A';
      if (line + static_cast<int>(lines) > kBookLines) {
        ++page;
        line = 0;
      }
      mid_assign(row, 114, digits(std::to_string(page), 4, w));
      // The stamp is the row's first line; `line` itself holds the last line used, which is what
      // the status record receives after the loop.
      mid_assign(row, 118, digits(std::to_string(line + 1), 5, w));
      line += static_cast<int>(lines);
    }
    out.incog1.push_back(row);
    ++index;
  }
  close_registration();
  // The end mark is a blank record with a NUL as its kind. It is added even when there are no
  // rows, so the journal is never empty.
  std::string end(kArchiveRecord, ' ');
  end[0] = '\0';
  out.incog1.push_back(end);

  // The status record: the bound book's totals, page and line; the journal dates.
  st.set(FirmStatus::kBookDebit, amount_text(book_debit, 12, where));
  st.set(FirmStatus::kBookCredit, amount_text(book_credit, 12, where));
  if (has_book) {
    st.set(FirmStatus::kBookPage, digits(std::to_string(page), 5, where));
    st.set(FirmStatus::kBookLine, digits(std::to_string(line), 5, where));
  }
  // A year without rows keeps whatever journal dates the source gave. Otherwise dates in the
  // source must equal those of the rows exactly.
  if (first_key) {
    std::string dates = ddmmyy(first_key) + ddmmyy(last_key);
    std::string given = mid(status, 98, 12);
    if (trim(given).empty()) mid_assign(status, 98, dates);
    else if (given != dates)
      throw BuildError(where + ": status 98 gives the journal dates " + given + ", the rows run " + dates);
  }
  // The header is cut from the status record, so this has to wait until the book totals and
  // journal dates are known. Its records come before the chart.
  for (auto& h : header_from_status(status)) out.arcog.push_back(h);

  std::string customers = st.get(FirmStatus::kCustomerLetters);
  for (const auto& a : year.accounts) {
    std::string rec(kArchiveRecord, ' ');
    rec[0] = 'C';
    mid_assign(rec, 3, firm.code);
    if (!a.code.empty()) mid_assign(rec, 9, a.code);
    mid_assign(rec, 14, pad(a.group, 3));
    // Index 16 is column 17, between the group code at 14-16 and the name at 18-48.
    rec[16] = a.type;
    if (a.name.size() > 31) throw BuildError(where + ": the name of " + (a.code.empty() ? a.group : a.code) + " passes column 48");
    mid_assign(rec, 18, pad(a.name, 31));
    // An identifier takes columns 81-96, which leaves the address 32 columns; without one the
    // extra text may use all 48.
    bool tax_data = !a.fiscal.empty() || !a.vat.empty();
    if (tax_data && a.extra.size() > 32) throw BuildError(where + ": the address of " + a.code + " passes column 80");
    mid_assign(rec, 49, pad(a.extra, tax_data ? 32 : 48));
    if (tax_data) mid_assign(rec, 81, pad(a.fiscal.empty() ? a.vat : a.fiscal, 16));
    check_tax_id(a.fiscal, a.wrong == "fiscal", where + " account " + a.code);
    check_tax_id(a.vat, a.wrong == "vat", where + " account " + a.code);
    // The two characters are the first and last leading digit of customer accounts: with "67",
    // 60001 and 70001 are customers and 80001 is not.
    bool customer = !a.code.empty() && customers.size() == 2 && a.code[0] >= customers[0] && a.code[0] <= customers[1];
    if (customer && !a.vat.empty()) mid_assign(rec, 121, mkd(val(a.vat)));
    Totals t;
    if (!a.code.empty()) {
      t = totals[a.code];
    } else {
      // A group totals its accounts; a class heading (one character) the accounts of its groups.
      std::string g = trim(a.group);
      for (const auto& b : year.accounts) {
        if (b.code.empty()) continue;
        std::string bg = trim(b.group);
        // Skips accounts that do not belong: class "6" takes every group starting with 6, while
        // group "601" takes only its own. Sums come from the accounts alone, never from other
        // group records, so nothing is counted twice.
        if (g.size() == 1 ? bg.substr(0, 1) != g : bg != g) continue;
        const Totals& bt = totals[b.code];
        t.debit += bt.debit;
        t.credit += bt.credit;
        t.moved = t.moved || bt.moved;
      }
    }
    if (t.moved) {
      mid_assign(rec, 97, amount_text(t.debit, 12, where));
      mid_assign(rec, 109, amount_text(t.credit, 12, where));
    }
    out.arcog.push_back(rec);
  }
  for (const PersonSource& ps : year.persons) {
    std::string w = where + " person at line " + std::to_string(ps.line);
    if (!codes.count(ps.account)) throw BuildError(w + ": account " + ps.account + " is not in the chart");
    std::string rec(kArchiveRecord, ' ');
    rec[0] = 'D';
    mid_assign(rec, 3, firm.code);
    mid_assign(rec, 9, ps.account);
    // Columns count from 1 and the fields adjoin from 14 to 125; the last three columns of the
    // record stay blank.
    static const struct {
      const char* key;
      long col, len;
    } places[] = {{"fiscal", 14, 16}, {"born", 30, 6}, {"sex", 36, 1}, {"place", 37, 20},
                  {"prov", 57, 2},    {"taxcode", 59, 4}, {"name", 63, 63}};
    auto wrong = ps.fields.find("wrong");
    auto fiscal = ps.fields.find("fiscal");
    if (fiscal != ps.fields.end())
      check_tax_id(fiscal->second, wrong != ps.fields.end() && wrong->second == "fiscal", w);
    for (auto& [k, v] : ps.fields) {
      // The mark only steers the check above and has no place in the record.
      if (k == "wrong") continue;
      auto it = std::find_if(std::begin(places), std::end(places), [&](const auto& p) { return k == p.key; });
      if (it == std::end(places)) throw BuildError(w + ": unknown personal data '" + k + "'");
      std::string t = cp437(v, w);
      // Measured after conversion, where a character is one byte; an accented letter would count
      // as two in UTF-8.
      if (static_cast<long>(t.size()) > it->len) throw BuildError(w + ": " + k + " is longer than " + std::to_string(it->len));
      mid_assign(rec, it->col, pad(t, it->len));
    }
    out.arcog.push_back(rec);
  }
  return out;
}

void build_installation(const fs::path& src, const fs::path& out) {
  // Read before anything is removed, so a source folder without settings leaves the existing
  // output alone.
  std::string conf = read_text(src / "vardo.conf");
  if (fs::exists(out)) {
    // Only an empty folder or one holding a vardo.conf may be emptied, which keeps a mistyped
    // output path from deleting an unrelated folder.
    if (!fs::exists(out / "vardo.conf") && !fs::is_empty(out))
      throw BuildError(out.string() + " exists and is not an installation: not overwritten");
    fs::remove_all(out);
  }
  fs::create_directories(out);
  platform::Installation inst = platform::parse_installation(conf, fs::absolute(out));
  Output o{fs::absolute(out), inst.drives};
  auto dos_to_path = [&](const std::string& dos, const std::string& where) { return o.file(dos, where); };
  // Written early, so that a build that fails later leaves a folder the next run recognises as an
  // installation and replaces.
  write_bytes(out / "vardo.conf", conf);
  for (const std::string& line : lines_of(read_text(src / "folders.txt"))) {
    std::string l = trim(line);
    if (l.empty() || l[0] == '#') continue;
    // A drive letter or leading backslash marks a DOS path, which is mapped and upper-cased; any
    // other line is taken as it stands below the output folder.
    fs::path p = l.find(':') == 1 || l[0] == '\\' ? dos_to_path(l, "folders.txt") : out / l;
    fs::create_directories(p);
  }

  std::vector<fs::path> tables;
  if (fs::exists(src / "tables"))
    for (auto& e : fs::directory_iterator(src / "tables")) tables.push_back(e.path());
  // Directory listings come in no fixed order; sorting makes each build run the same way.
  std::sort(tables.begin(), tables.end());
  for (const auto& t : tables) {
    if (t.extension() != ".rec") {
      auto& kinds = source_kinds();
      auto k = std::find_if(kinds.begin(), kinds.end(),
                            [&](const SourceKind& sk) { return t.extension() == sk.extension; });
      if (k == kinds.end()) throw BuildError(t.filename().string() + ": no writer for this kind of source");
      k->write(read_text(t), t.filename().string(), o);
      continue;
    }
    std::string where = t.filename().string();
    std::string target;
    int reclen = 0;
    std::string bytes;
    int n = 0;
    for (const std::string& line : lines_of(read_text(t))) {
      ++n;
      std::string w = where + ":" + std::to_string(n);
      // Lines are not trimmed here, and an empty one is a record of blanks. A record that begins
      // with "#" has to be written with "\x23".
      if (!line.empty() && line[0] == '#') continue;
      if (line.rfind("@target ", 0) == 0) {
        target = trim(line.substr(8));
      } else if (line.rfind("@reclen ", 0) == 0) {
        reclen = std::stoi(line.substr(8));
      } else {
        if (target.empty() || reclen <= 0) throw BuildError(w + ": @target and @reclen come first");
        // Trailing blanks can go because the padding restores them. The length is checked on the
        // decoded bytes, where an escape counts as one.
        std::string rec = decode_record_line(rtrim(line), w);
        if (static_cast<int>(rec.size()) > reclen) throw BuildError(w + ": record longer than " + std::to_string(reclen));
        bytes += pad(rec, reclen);
      }
    }
    if (target.empty()) throw BuildError(where + ": no @target");
    o.write(target, bytes, where);
  }

  // The file names below are appended directly, so the setting must end with a backslash, as the
  // default does.
  std::string datadir = inst.get("datadir", "C:\\VARDO\\");
  for (const FolderKind& k : folder_kinds())
    if (fs::exists(src / k.folder)) k.write(src / k.folder, datadir, o);

  std::vector<fs::path> firm_files;
  if (fs::exists(src / "firms"))
    for (auto& e : fs::directory_iterator(src / "firms"))
      if (e.path().extension() == ".firm") firm_files.push_back(e.path());
  std::sort(firm_files.begin(), firm_files.end());
  std::string vardocod;
  std::set<std::string> seen;
  for (const auto& ff : firm_files) {
    FirmSource firm = parse_firm(read_text(ff), ff.filename().string());
    if (!seen.insert(firm.code).second) throw BuildError(ff.filename().string() + ": firm code used twice");
    if (fs::path cee = dos_to_path(datadir + "VARDOTCE", ff.string()); fs::exists(cee))
      check_cee_codes(read_text(cee), firm, ff.filename().string());
    // Six digits of code, five of folder and one of regime, then blanks up to 20: firm 000077 in
    // folder 00012 with regime 0 gives 000077000120 and eight blanks.
    vardocod += pad(firm.code + firm.folder + std::to_string(firm.regime), 20);
    for (const YearSource& y : firm.years) {
      std::string yy = right(std::to_string(y.year), 2);
      // The causal table of the year, as the menu loads it for the firm.
      std::optional<SuiteTables> tables;
      // The year's own table comes first and the general VARDOTAB is the fallback; the first that
      // exists is used. With neither, the null pointer makes every causal read as blank.
      for (const std::string& name : {datadir + vardotab_name(yy), datadir + "VARDOTAB"}) {
        fs::path t = dos_to_path(name, ff.string());
        if (fs::exists(t)) {
          tables = tables_from_vardotab(read_text(t), yy);
          break;
        }
      }
      YearFiles files = make_year_files(firm, y, tables ? &*tables : nullptr);
      // Every firm year has its record in the year's firm register.
      std::string kind = std::string(y.current ? "E" : "P") + firm.folder;
      std::string key = firm.code.substr(0, 3) + "." + firm.code.substr(3, 3);
      fs::path reg = dos_to_path(datadir + "VARDOARC." + yy, ff.string());
      std::string regs = fs::exists(reg) ? read_text(reg) : std::string();
      bool listed = false;
      // Looks through whole 128-byte records for the folder at offset 22 and the firm at offset
      // 29, such as "E00012" and "000.077". The register is only read here, so an earlier step
      // must have written it. The test precedes the writes, so an unlisted year leaves no files.
      for (size_t at = 0; at + 128 <= regs.size() && !listed; at += 128)
        listed = regs.compare(at + 22, 6, kind) == 0 && regs.compare(at + 29, 7, key) == 0;
      if (!listed)
        throw BuildError(ff.filename().string() + ": firm " + firm.code + " year " + std::to_string(y.year) +
                         " has no record " + kind + " " + key + " in VARDOARC." + yy);
      // A current year goes to RSE plus the folder number, without extension; a past one to RSP,
      // with its two-digit year, such as ARCOG.25.
      std::string ext = y.current ? "" : "." + yy;
      fs::path dir = dos_to_path(datadir + "RS" + (y.current ? "E" : "P") + firm.folder, ff.string());
      std::string a, j;
      for (auto& r : files.arcog) a += r;
      for (auto& r : files.incog1) j += r;
      write_bytes(dir / ("ARCOG" + ext), a);
      write_bytes(dir / ("INCOG1" + ext), j);
    }
  }
  // Written last, with the firms in file name order, so it replaces a VARDOCOD that a table source
  // may have produced.
  write_bytes(dos_to_path(datadir + "VARDOCOD", "VARDOCOD"), vardocod);
}

}  // namespace vardo::demo
