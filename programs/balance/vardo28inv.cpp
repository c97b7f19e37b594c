// The inventory detail and the notes of the balance sheet and inventory book.
//
// VARDOTNR (FIRMDIR + "VARDOTNR" + YEAREXT, or "." without one) holds 80-byte
// item records, the items of the inventory accounts one account after the
// other: 2-41 description, 43-44 unit, 46-52 quantity, 54-66 whole Lire,
// 68-79 Euro cents. Each call of the detail continues with the item after
// the last one printed. The notes are a text file (VARDOTNL for the
// inventory book, VARDOTNB for the balance sheet).
//
// Sections: texts; the detail; the notes.
#include <cctype>
#include <cmath>
#include <string>

#include "accounting/archives/firmfiles.hpp"
#include "accounting/balance/vdobil.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/format/stq.hpp"
#include "platform/dosfile.hpp"
#include "programs/balance/vardo28run.hpp"
#include "programs/balance/vdocalbil.hpp"
#include "programs/frame/frame.hpp"

namespace vardo::balance28 {
namespace {

namespace dosfile = platform::dosfile;
using BR = BalanceRecord;

constexpr int kItemLength = 80;

// Code page 437: é à è ì ò ù and their plain vowels.
char plain_vowel(unsigned char c) {
  switch (c) {
    case 0x82: return 'e';
    case 0x85: return 'a';
    case 0x8a: return 'e';
    case 0x8d: return 'i';
    case 0x95: return 'o';
    case 0x97: return 'u';
    default: return '\0';
  }
}

std::string file_name(const std::string& name) {
  const SharedState& S = state();
  return S.FIRMDIR + name + (S.YEAREXT.empty() ? "." : S.YEAREXT);
}

// A registry-mode line of the detail or the notes: condensed, after ten blanks.
std::string condensed(const std::string& text, int indent, bool cut) {
  std::string line = space(10) + "\x0f" + space(indent) + text;
  if (cut) line = left(line, 96);
  return rtrim(line) + "\x12";
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// --- texts ----------------------------------------------------------------------------------------

std::string item_text(const std::string& desc) {
  std::string t = desc;
  // The vowel and its apostrophe take the accented letter's place and the
  // next one's, so that the unit and quantity columns stay where they are.
  for (size_t i = 0; i < t.size() && i < 40; ++i) {
    if (const char v = plain_vowel(static_cast<unsigned char>(t[i]))) {
      t[i] = v;
      if (i + 1 < t.size()) t[i + 1] = '\'';
    }
  }
  const size_t n = std::min<size_t>(t.size(), 40);
  size_t first = 0;
  while (first < n && static_cast<unsigned char>(t[first]) < 'A') ++first;
  if (first >= n) return t;
  bool upper = true, lower = true;
  for (size_t i = first; i < n; ++i) {
    if (is_lower(t[i])) upper = false;
    if (is_upper(t[i])) lower = false;
  }
  if (upper && !lower) {
    for (size_t i = first + 1; i < n; ++i)
      if (is_upper(t[i])) t[i] = static_cast<char>(t[i] + 32);
  } else if (lower && !upper && is_lower(t[first])) {
    t[first] = static_cast<char>(t[first] - 32);
  }
  return t;
}

std::string notes_text(const std::string& line) {
  // The apostrophe is inserted: no letter of the text is lost.
  std::string t;
  for (char c : line) {
    if (const char v = plain_vowel(static_cast<unsigned char>(c))) {
      t += v;
      t += '\'';
    } else {
      t += c;
    }
  }
  return t;
}

// --- the detail -----------------------------------------------------------------------------------

bool detail_check() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  Run& R = run();
  int ch = 3;
  R.detail_calls = 1;
  if (!firmfiles::open(file_name("VARDOTNR"), 128, ch, kItemLength)) {
    L.WMASK = "*Errore di accesso al dettaglio rimanenze";
    S.SE = 119;
    firmfiles::close(3);
    return false;
  }
  firmfiles::close(3);
  return true;
}

void inventory_detail(std::string* account) {
  SharedState& S = state();
  Run& R = run();
  // Only the inventory book prints the detail: a balance sheet's first call
  // would be the check, and a later one would print the items of an account
  // already passed.
  if (!R.INVBOOK || !R.DETAIL) return;
  if (R.detail_calls < 1 && !detail_check()) return;
  if (R.detail_calls == 1) {
    int ch = 3;
    if (!firmfiles::open(file_name("VARDOTNR"), 128, ch, kItemLength)) {
      lib().WMASK = "*Errore di accesso al dettaglio rimanenze";
      S.SE = 119;
      return;
    }
    R.ITEMS = static_cast<int>(dosfile::lof(3) / kItemLength);
    R.NEXTITEM = 1;
    R.detail_calls = 2;
  }
  const bool euro = R.CUR == 'E' || R.CUR == 'A';
  const int width = R.WIDTH, amtcol = R.AMTCOL;
  if (R.REGHEAD) R.WIDTH = 80, R.AMTCOL = 62;
  struct Restore {
    Run& R;
    int w, a;
    ~Restore() { R.WIDTH = w, R.AMTCOL = a; }
  } restore{R, width, amtcol};

  auto line_out = [&](const std::string& text, int gap = 0) {
    if (R.REGHEAD)
      out(condensed(text, 2, false), gap);
    else
      out(text, gap);
  };
  auto amount = [&](double v) { return euro ? STQ(v, "ZZZZ.ZZZ.ZZ9,99-") : STP(v, "ZZZ.ZZZ.ZZZ.ZZ9-"); };
  auto at_amount = [&](std::string text, const std::string& a) { return pad(text, R.AMTCOL - 1) + a; };

  int printed = 0;
  double sum = 0, left_over = 0;
  std::string name;
  if (R.PLACE == 0 && account) {
    name = mid(*account, 18, 31);
    if (const long s = instr(name, "/")) name = left(name, s - 1);
    name = rtrim(name);
    BR b(*account);
    if (euro && static_cast<long>(account->size()) >= BR::kLength)
      left_over = b.value(BR::kEuroDebit) - b.value(BR::kEuroCredit);
    else
      left_over = b.value(BR::kLireDebit) - b.value(BR::kLireCredit);
  }
  while (R.NEXTITEM <= R.ITEMS) {
    std::string rec;
    dosfile::get(3, R.NEXTITEM, rec);
    ++R.NEXTITEM;
    rec = pad(rec, kItemLength);
    if (trim(rec).empty()) continue;
    if (printed == 0) {
      if (lines_left() <= 3 || (R.PLACE == 2 && lines_left() < 10)) new_page();
      std::string title = "Dettaglio del conto Rimanenze" + string_of(12, '-') + "Quantita'-";
      title = pad(title, R.AMTCOL + 4) + (euro ? "---Euro---" : "---Lire---");
      if (R.PLACE == 0 && account) {
        std::string n = name;
        if (static_cast<long>(n.size()) < 31) n += string_of(31 - static_cast<long>(n.size()), '-');
        mid_assign(title, 11, n);
      }
      line_out(title, 1);
    }
    std::string text = item_text(mid(rec, 2, 51));
    if (trim(mid(text, 42, 2)).empty()) mid_assign(text, 42, "N.");
    if (trim(mid(text, 45, 7)).empty()) mid_assign(text, 51, "1");
    const bool has_amount = !trim(mid(rec, 54, 26)).empty();
    const double v = euro ? val(mid(rec, 68, 12)) : val(mid(rec, 54, 13));
    line_out(has_amount ? at_amount(text, amount(v)) : rtrim(text));
    ++printed;
    sum += v;
    if (R.PLACE == 0 && account) {
      left_over -= v;
      if (left_over < 0) {
        balance::show_message("*Errore di quadratura Saldo-Dettaglio rimanenze");
        line_out(string_of(76, '*'));
        line_out("****Errore di quadratura tra il Saldo e il Dettaglio del Conto RIMANENZE****");
        line_out(string_of(76, '*'));
      }
      if (left_over <= 0) break;
    }
  }
  if (printed == 0) return;
  line_out(space(R.AMTCOL - 1) + string_of(15, '-'));
  if (R.PLACE != 0 || !account) {
    line_out(at_amount("", amount(sum)));
  } else {
    long at = instr(19, *account, "/");
    if (at == 0 || at > 80) at = instr(18, *account, "  ");
    if (at > 0) mid_assign(*account, at, "  Totale");
  }
}

// --- the notes ------------------------------------------------------------------------------------

void notes() {
  SharedState& S = state();
  Run& R = run();
  int ch = 3;
  if (!firmfiles::open(file_name(R.INVBOOK ? "VARDOTNL" : "VARDOTNB"), 150, ch, 128)) {
    lib().WMASK = "*Errore di accesso alle Note aggiuntive";
    S.SE = 119;
    return;
  }
  if (lines_left() < 10) new_page();
  int empty = 0;
  bool first = true;
  while (!dosfile::eof(3)) {
    std::string line = dosfile::line_input(3);
    if (!line.empty() && line.back() == '\x1a') line.pop_back();
    if (line.empty() && dosfile::eof(3)) break;
    if (line.empty()) {
      if (++empty > 2) continue;
    } else {
      empty = 0;
    }
    if (R.REGHEAD && !line.empty() && trim(line).empty()) continue;
    const std::string text = notes_text(line);
    const int gap = first ? 2 : 0;
    first = false;
    if (R.REGHEAD)
      out(condensed(text, 4, true), gap);
    else
      out(text, gap);
  }
  firmfiles::close(3);
}

}  // namespace vardo::balance28
