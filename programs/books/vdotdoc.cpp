#include "programs/books/vdotdoc.hpp"

#include <utility>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "programs/books/books.hpp"

namespace vardo::books {
namespace {

// Position (1 or 2) of c in "*-", 0 when it is neither.
int star_dash(char c) { return c == '*' ? 1 : c == '-' ? 2 : 0; }

// The "$" tag of a row's description (68-93): s the position after the "$"
// when the tag counts (0 none), y the position of its two-digit year (0
// none). A year follows "NA", or (`dotted`) "N.A", or stands alone (not
// `dotted`).
struct Tag {
  long s = 0;
  long y = 0;
};
Tag variation_tag(const std::string& row, bool dotted) {
  Tag t;
  long s = instr(68, left(row, 93), "$");
  if (s == 0) return t;
  s += 1;
  long y = mid(row, s, 2) == "NA" ? s + 2 : dotted && mid(row, s, 3) == "N.A" ? s + 3 : dotted ? 0 : s;
  if (y > 0 && !(digit(char_at(row, y)) && digit(char_at(row, y + 1)) && (below(char_at(row, y + 2), '0') || y > 91)))
    y = 0;
  if (!(mid(row, s, 3) == "N.A" || (mid(row, s, 2) == "NA" && below(char_at(row, s + 2), 'A')) || y > 0)) s = 0;
  t.s = s;
  t.y = s > 0 ? y : 0;
  return t;
}

// The tag's year is the invoice's year (33-34) or later, and below "50".
bool year_not_before_invoice(const std::string& row, long y) {
  return mid(row, y, 2) >= mid(row, 33, 2) && mid(row, y, 2) < "50";
}

void label_mode() {
  const std::string& row = state().JRREC;
  BooksRun& R = books();
  const std::string causal = causal_entry(row);
  std::string& label = R.DOCLABEL;
  label = pad(mid(causal, 20, 30), 41);
  if (R.INDETR && mid(label, 27, 4) == "DETR") mid_assign(label, 27, "IND.");

  // Variation tag: "$", optionally "NA", "N.A" or a year; a year of the
  // invoice's year or later (below "50") is no variation of an earlier year.
  bool skip_reversal = false;
  Tag t = variation_tag(row, false);
  if (t.y > 0 && year_not_before_invoice(row, t.y)) t.s = 0;
  if (t.s > 0 && t.y > 0) {
    label = pad("NOTA VARIAZIONE " + mid(row, t.y, 2), 41);
    skip_reversal = true;
  } else if (t.s > 0) {
    if (left(label, 5) == "FATT.") label = left("  " + label, 41);
    mid_assign(label, 1, "N.ACCR.");
  }
  if (!skip_reversal && R.CAUSALNO > 599) mid_assign(label, 1, left("STORNO " + label, 30));

  if (mid(row, 35, 2) == "R9") {
    const long i = instr(label, "IMPORT"), j = instr(label, "VENDITA");
    if (j > 0) {
      label = left(left(label, j + 7) + "CEE " + mid(label, j + 8), 41);
    } else if (i > 0) {
      mid_assign(label, i, "ACQ.CEE  ");
      if (mid(label, i + 9, 3) == "ONE") label = pad(left(label, i + 8) + mid(label, i + 12), 41);
    }
  }
}

// The EU purchase words of the register summaries, longest first; each
// keeps the length of the words it replaces.
const std::pair<const char*, const char*> kEuWords[] = {
    {"ACQUISTO IMPORTAZIONE", "ACQUISTO CEE         "},
    {"ACQUISTO IMPORTAZ", "ACQUISTO CEE     "},
    {"IMPORTAZ.", "ACQ. CEE "},
    {"IMPORT.", "AcqCEE "},
    {"IMPOR.", "A.CEE "},
    {"IMP.", "CEE "},
};

void marker_mode() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  BooksRun& R = books();
  const std::string causal = causal_entry(S.JRREC);
  std::string& key = L.WKEY;
  key = pad(mid(causal, 47, 13), 13);
  if (key[2] != '%') mid_assign(key, 1, "   ");
  int d = star_dash(key[3]), a = star_dash(key[8]);
  TDOCOLD(d, a);
  if (d == 0 && a == 0) return;
  const long target = d > 0 ? 4 : 9;
  const long source = d == 1 || a == 2 ? 50 : 55;
  const std::string number = mid(S.JRREC, 68, 3);
  R.CAUSALNO = static_cast<int>(val(number));
  std::string other = S.JRREC;
  mid_assign(other, 19, number);
  mid_assign(key, target, mid(causal_entry(other), source, 5));
}

}  // namespace

RegisterLabel register_label(const std::string& row) {
  const std::string causal = causal_entry(row);
  RegisterLabel out;
  std::string& label = out.text;
  label = pad(mid(causal, 20, 30), 31);
  out.shows = char_at(causal, 3) > '0';
  // A tag of the invoice's own year or later (below "50") is no tag, as in
  // the books' label: a variation note names an earlier year's invoice.
  Tag t = variation_tag(row, true);
  if (t.y > 0 && year_not_before_invoice(row, t.y)) t = Tag{};
  if (t.y > 0) {
    label = pad("NOTA VARIAZIONE " + mid(row, t.y, 2), 31);
    out.variation = true;
  } else {
    if (t.s > 0 && left(label, 5) == "FATT.") label = left("N.ACCR." + mid(label, 6), 31);
    if (val(mid(row, 19, 3)) > 599) mid_assign(label, 1, left("STORNO " + label, 30));
  }
  if (mid(row, 35, 2) >= "R9" && char_at(row, 35) == 'R') {
    if (char_at(causal, 3) == '0' && (instr(label, "IMPOR") > 0 || instr(label, "VENDITA") > 0)) out.shows = true;
    for (const auto& [from, to] : kEuWords) {
      const long at = instr(label, from);
      if (at > 0) {
        mid_assign(label, at, to);
        break;
      }
    }
  }
  return out;
}

void TDOCOLD(int& d, int& a) {
  const SharedState& S = state();
  if (!(books().FYEND <= "12")) return;
  const long x = instr(mid(causal_entry(S.JRREC), 8, 2), "8");
  if (x == 1 && trim(mid(S.JRREC, 37, 5)).empty()) d = 1;
  if (x == 2 && trim(mid(S.JRREC, 42, 5)).empty()) a = 1;
}

void VDOTDOC() {
  if (state().WK6 != 0) label_mode();
  else marker_mode();
}

}  // namespace vardo::books
