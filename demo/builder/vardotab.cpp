// Writer of the suite's table file VARDOTAB and its yearly copies (".tab"
// sources): one source, written whole to every "@copy" target.
//
// Source lines (after "@copy" lines and an optional "@causals-from N"):
//   code CODE rate=NN|** side=A|V text=".." further=".." flag=X lump=NN
//   terms CODE days=DDDDDD.. label=".." text=".." monthend=1 note=".."
//   causal NNN list=K kind=. pay=. class=. hint=. doc=. vat=. sign=. rules=..
//          digit=. mark=. balance=. used=. settle=. pct=NN debit=..... credit=..... text=".."
// Records (80 bytes, "T" at column 1):
//   code    9 "A", 10-11 code, 12-13 rate, 20 side, 21-36 text, 38-60 further
//           text, 75 flag, 76-77 lump-sum code
//   terms   9 "P", 10-11 code, 12-36 instalments (3-digit day counts), 37-51
//           label, 52-64 text, 65-73 "fine mese" for terms that end the month
//           (so that column 70 is not blank), or 65-80 a note ("vedi ...",
//           "(...)", left out of the journal-entry routines' text) with
//           column 70 blank
//   spare   9 "X": empty records that bring the first causal to record N
//   causal  3-4 list kind, 9-11 number, 12-80 the entry: 12 + p - 1 holds entry
//           position p (kind 1, pay 2, class 3, hint 4, doc 5, vat 6, sign 7,
//           rules 8-9, digit 12, mark 13, balance 14, used 15, settle 17, text
//           20-49 or 20-46 with pct at 47-49 as NN%, debit 50-54, credit 55-59)
// The codes come first, then the terms, then the causals in ascending order.
#include <map>
#include <string>
#include <vector>

#include "demo/builder/demobuild.hpp"
#include "library/core/basic.hpp"

namespace vardo::demo {
namespace {

constexpr long kRecord = 80;

std::string field(const std::map<std::string, std::string>& f, const char* k) {
  auto it = f.find(k);
  return it == f.end() ? std::string() : it->second;
}

void one_char(std::string& rec, long col, const std::string& v, const std::string& w, const char* what) {
  if (v.size() > 1) throw BuildError(w + ": " + what + " is one character");
  if (!v.empty()) mid_assign(rec, col, v);
}

void check_digits(const std::string& v, size_t width, const std::string& w, const char* what) {
  bool ok = v.size() == width;
  for (char c : v) ok = ok && c >= '0' && c <= '9';
  if (!ok) throw BuildError(w + ": " + what + " must be " + std::to_string(width) + " digits");
}

std::string text_in(const std::string& v, long width, const std::string& w) {
  std::string t = source_cp437(v, w);
  if (static_cast<long>(t.size()) > width)
    throw BuildError(w + ": '" + v + "' is longer than " + std::to_string(width));
  return t;
}

}  // namespace

void write_vardotab(const std::string& text, const std::string& where, const Output& out) {
  std::vector<std::string> targets, records;
  long causals_from = 0;
  int stage = 0;  // 0 codes, 1 terms, 2 causals
  long last_causal = -1;
  for (const auto& [word, rest, w] : source_statements(text, where)) {
    if (word == "@copy") {
      targets.push_back(rest);
      continue;
    }
    if (word == "@causals-from") {
      causals_from = static_cast<long>(val(rest));
      continue;
    }
    size_t c = rest.find(' ');
    std::string code = rest.substr(0, c);
    auto f = source_fields(c == std::string::npos ? "" : rest.substr(c), w);
    std::string rec(kRecord, ' ');
    rec[0] = 'T';
    if (word == "code") {
      if (stage > 0) throw BuildError(w + ": the codes come before the terms and the causals");
      if (code.size() != 2) throw BuildError(w + ": a code has two characters");
      rec[8] = 'A';
      mid_assign(rec, 10, code);
      std::string rate = field(f, "rate");
      if (!rate.empty() && rate != "**") check_digits(rate, 2, w, "rate");
      mid_assign(rec, 12, rate);
      one_char(rec, 20, field(f, "side"), w, "side");
      mid_assign(rec, 21, text_in(field(f, "text"), 16, w));
      mid_assign(rec, 38, text_in(field(f, "further"), 23, w));
      one_char(rec, 75, field(f, "flag"), w, "flag");
      std::string lump = field(f, "lump");
      if (!lump.empty()) check_digits(lump, 2, w, "lump");
      mid_assign(rec, 76, lump);
    } else if (word == "terms") {
      if (stage > 1) throw BuildError(w + ": the terms come before the causals");
      stage = 1;
      if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z') throw BuildError(w + ": terms codes run from A0 to ZZ");
      rec[8] = 'P';
      mid_assign(rec, 10, code);
      std::string days = field(f, "days");
      if (days.empty() || days.size() % 3 || days.size() > 25) throw BuildError(w + ": days are 3-digit counts");
      check_digits(days, days.size(), w, "days");
      mid_assign(rec, 12, days);
      mid_assign(rec, 37, text_in(field(f, "label"), 15, w));
      mid_assign(rec, 52, text_in(field(f, "text"), 13, w));
      if (field(f, "monthend") == "1") mid_assign(rec, 65, "fine mese");
      std::string note = field(f, "note");
      if (!note.empty()) {
        if (field(f, "monthend") == "1") throw BuildError(w + ": a note or the month's end, not both");
        const std::string t = text_in(note, 16, w);
        if (t.size() >= 6 && t[5] != ' ') throw BuildError(w + ": column 70 of a note stays blank (it marks the month's end)");
        mid_assign(rec, 65, t);
      }
    } else if (word == "causal") {
      check_digits(code, 3, w, "a causal number");
      long num = std::stol(code);
      if (num <= last_causal) throw BuildError(w + ": causals in ascending order");
      if (stage < 2)
        while (static_cast<long>(records.size()) + 1 < causals_from) {
          std::string spare(kRecord, ' ');
          spare[0] = 'T';
          spare[8] = 'X';
          records.push_back(spare);
        }
      stage = 2;
      last_causal = num;
      std::string list = field(f, "list");
      if (list.size() > 2) throw BuildError(w + ": list kind has at most two digits");
      mid_assign(rec, 3, rpad(list, 2));
      mid_assign(rec, 9, code);
      std::string entry(69, ' ');
      static const std::pair<const char*, long> places[] = {
          {"kind", 1},  {"pay", 2},   {"class", 3},    {"hint", 4},  {"doc", 5},     {"vat", 6},
          {"sign", 7},  {"digit", 12}, {"mark", 13},  {"balance", 14}, {"used", 15}, {"settle", 17}};
      for (auto [key, pos] : places) one_char(entry, pos, field(f, key), w, key);
      std::string rules = field(f, "rules");
      if (rules.size() != 2) throw BuildError(w + ": rules are the two characters of positions 8-9");
      mid_assign(entry, 8, rules);
      std::string pct = field(f, "pct");
      mid_assign(entry, 20, text_in(field(f, "text"), pct.empty() ? 30 : 27, w));
      if (!pct.empty()) {
        check_digits(pct, 2, w, "pct");
        mid_assign(entry, 47, pct + "%");
      }
      for (auto [key, pos] : {std::pair{"debit", 50L}, std::pair{"credit", 55L}}) {
        std::string a = field(f, key);
        if (a.size() > 5) throw BuildError(w + ": an account has five characters");
        mid_assign(entry, pos, a);
      }
      mid_assign(rec, 12, entry);
    } else {
      throw BuildError(w + ": unknown line '" + word + "'");
    }
    records.push_back(rec);
  }
  if (targets.empty()) throw BuildError(where + ": no @copy target");
  if (causals_from > 0 && last_causal >= 0) {
    long first = 0;
    for (size_t i = 0; i < records.size() && !first; ++i)
      if (records[i][8] >= '0' && records[i][8] <= '9') first = static_cast<long>(i) + 1;
    if (first != causals_from)
      throw BuildError(where + ": the first causal is record " + std::to_string(first) + ", not " +
                       std::to_string(causals_from));
  }
  std::string bytes;
  for (auto& r : records) bytes += r;
  for (auto& t : targets) out.write(t, bytes, where);
}

}  // namespace vardo::demo
