#include "journalentry/jedesc.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "journalentry/jerow.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/format/stp.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/screen/screentext.hpp"
#include "library/screen/wtked100.hpp"
#include "platform/screen.hpp"

namespace vardo {
namespace {

constexpr long kDesc = 68;      // the description's first column in a row
constexpr long kDescLen = 26;
constexpr int kLightRed = 12, kWhite = 15;

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "5" or "6", two digits and a blank at the description's start.
bool has_causal_reference(const std::string& row) {
  return (char_at(row, kDesc) == '5' || char_at(row, kDesc) == '6') && digit(char_at(row, kDesc + 1)) &&
         digit(char_at(row, kDesc + 2)) && char_at(row, kDesc + 3) == ' ';
}

// A Lire area: blanks, then digits to its end, and no digit after it.
bool lire_area(const std::string& row, long col) {
  if (digit(char_at(row, col + 9))) return false;
  const std::string a = mid(row, col, 9);
  if (a.size() < 9) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == ' ') ++i;
  if (i == a.size()) return false;
  for (; i < a.size(); ++i)
    if (!digit(a[i])) return false;
  return true;
}

// A Euro area: blanks, then digits with "," and two digits at its end, and no
// digit after it.
bool euro_area(const std::string& row, long col) {
  if (digit(char_at(row, col + 9))) return false;
  const std::string a = mid(row, col, 9);
  if (a.size() < 9 || a[6] != ',' || !digit(a[7]) || !digit(a[8])) return false;
  size_t i = 0;
  while (i < 6 && a[i] == ' ') ++i;
  if (i == 6) return false;
  for (; i < 6; ++i)
    if (!digit(a[i])) return false;
  return true;
}

// The description of WROW, 26 characters.
std::string description(const std::string& row) { return pad(mid(row, kDesc, kDescLen), kDescLen); }

}  // namespace

void JEQUOTA() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const std::string& row = L.WROW;
  S.WK4 = 0;
  S.WK5 = 0;
  S.WK6 = 0;
  L.WAUXDbl = 0;
  double cents = 0;
  if (has_causal_reference(row)) {
    long lire_col = 72, euro_col = 82;
    if (char_at(row, 78) == ',') std::swap(lire_col, euro_col);
    if (lire_area(row, lire_col)) {
      S.WK4 = -1;
      L.WAUXDbl = val(mid(row, lire_col, 9));
    }
    if (euro_area(row, euro_col)) {
      S.WK6 = -1;
      const std::string a = mid(row, euro_col, 9);
      cents = val(left(a, 6)) * 100 + val(right(a, 2));
    }
    if (S.WK4 != 0 || S.WK6 != 0) S.WK5 = -1;
    if (L.WAUXDbl == 0) L.WAUXDbl = LIRA(cents);
    if (cents == 0) cents = EURO(L.WAUXDbl);
  }
  const bool euro = L.WVATOP != 0;
  L.WOUT = S.WK5 != 0 ? STP(euro ? cents / 100 : L.WAUXDbl, euro ? "_ZZZZZ9,99" : "_ZZZZZZZZ9") : "_________";
}

void JEPRIVINV() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  if (char_at(L.WLINE, 6) != '1' || char_at(L.WROW, 57) == 'E') return;
  const std::string reg = S.PAGEROW.size() > 27 ? S.PAGEROW[27] : std::string();
  const char type = char_at(reg, 17);
  const std::string fiscal = rtrim(mid(reg, 81, 16));
  const bool personal = !fiscal.empty() && letter(fiscal.front()) && letter(fiscal.back());
  const bool priv = instr("EGP", std::string(1, type)) > 0 ||
                    (trim(mid(reg, 127, 2)).empty() && personal && type != ' ' && type != '\0');
  const std::string old = description(L.WROW);
  const bool tagged = left(old, 4) == "IXX ";
  std::string now = old;
  if (priv) {
    if (!tagged) now = left("IXX " + old, kDescLen);
  } else {
    // The VAT number: digits as text, or a packed double when 121-126 are
    // not all digits; none when its eleven digits are all zeros.
    bool vat = false;
    const std::string v = mid(reg, 121, 8);
    if (v.size() == 8) {
      const std::string head = left(v, 6);
      if (head.find_first_not_of("0123456789") == std::string::npos) {
        vat = v.find_first_not_of("0 ") != std::string::npos;
      } else {
        const double n = std::floor(std::fabs(cvd(v)));
        vat = n >= 1 && n < 1e11;
      }
    }
    const bool code = !fiscal.empty() && fiscal.find_first_not_of('0') != std::string::npos;
    if (!code && !vat) {
      const int se = S.SE;
      S.MSG = "2396";
      WTKED100();
      S.SE = se;
    }
    if (tagged) now = pad(mid(old, 5), kDescLen);
  }
  const bool narrow = L.WVATCOL >= 0;
  if (now != old) {
    mid_assign(L.WROW, kDesc, now, kDescLen);
    if (narrow && have_page_row(S.FIRMX2)) put_current_row(81, mid(L.WROW, 81, 13));
  }
  if (!priv) return;
  print_at(1, 58, "IXX", kLightRed, 0);
  print_at(1, 61, "=fattura a privato", kWhite, 0);
  const int srow = screen_row_of(S.FIRMX2);
  const int scol = narrow ? 68 : 55;
  print_at(srow, scol, "IXX ", kLightRed, 0);
  print_at(srow, scol + 4, mid(now, 5, narrow ? 9 : 22), kWhite, 0);
  if (L.WVATCOL > -2) {
    platform::Screen& scr = platform::screen();
    scr.cursor_row = srow;
    scr.cursor_col = scol + 4;
  }
}

}  // namespace vardo
