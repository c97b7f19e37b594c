#include "library/money/vdoeur.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include "library/core/basic.hpp"
#include "library/core/resets.hpp"
#include "library/core/state.hpp"
#include "library/format/stz.hpp"
#include "library/money/euro.hpp"
#include "library/money/lira.hpp"
#include "library/money/vdovel.hpp"

namespace vardo {
namespace {

struct Flags {
  bool tested = false;  // the rate was checked in this program
  bool off = false;     // the rate is missing: no conversion for the rest of the program
};
Flags g_flags;
ModuleReset reset_vdoeur{"VDOEUR", [] { g_flags = {}; }};

struct Field {
  long col, width;
};

// The characters of a field of the row (the row holds 128).
std::string_view text(const std::string& row, Field f) {
  return std::string_view(row).substr(static_cast<size_t>(f.col - 1), static_cast<size_t>(f.width));
}

// A side is present when its first two characters are not below " 0".
bool present(const std::string& row, Field f) {
  const unsigned char a = static_cast<unsigned char>(row[static_cast<size_t>(f.col - 1)]);
  return a > ' ' || (a == ' ' && static_cast<unsigned char>(row[static_cast<size_t>(f.col)]) >= '0');
}

// Whole units that the field can hold as zero-filled digits without a sign.
bool fits(double v, long width) { return v >= 0 && v < std::pow(10.0, static_cast<double>(width)); }

// The value zero-filled to the field's width, as STZ with code 100 + width
// gives it; whole values that fit (the callers' rule) are written in place.
void put(std::string& row, Field f, double v) {
  if (v >= 0 && v < 1e15 && v == std::trunc(v)) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned long long>(v)).ptr;
    const size_t n = static_cast<size_t>(end - digits), w = static_cast<size_t>(f.width);
    if (n <= w) {
      char* at = row.data() + (f.col - 1);
      std::char_traits<char>::assign(at, w - n, '0');
      std::char_traits<char>::copy(at + (w - n), digits, n);
      return;
    }
  }
  mid_assign(row, f.col, STZ(v, 100 + static_cast<int>(f.width)));
}

}  // namespace

void VDOEUR(std::string& row) {
  if (!g_flags.tested) {
    g_flags.tested = true;
    VDOVEL();
    g_flags.off = state().SE != 0;
  }
  if (g_flags.off || row.size() < 128) return;
  const char kind = row[0];
  const bool h = kind == 'H';
  if (!(h || (kind == 'F' && row[1] != 'D'))) return;

  const Field lire = h ? Field{38, 11} : Field{47, 10};
  const Field lire2 = h ? Field{50, 11} : Field{59, 9};
  const Field euro{94, 10}, euro2{104, 10};
  const bool has_lire = present(row, lire);
  const bool has_euro = static_cast<unsigned char>(row[93]) >= '0';

  if (has_lire && !has_euro) {
    double a = val(text(row, lire));
    double b = val(text(row, lire2));
    if (h) {
      const SharedState& S = state();
      if (a == 0 && S.TOTL > 0) a = S.TOTL;
      if (b == 0 && S.TOTE > 0) b = S.TOTE;
    }
    const double e = EURO(a);
    const bool second = present(row, lire2);
    const double e2 = second ? EURO(a + b) - e : 0;
    if (!fits(e, euro.width) || (second && !fits(e2, euro2.width))) return;
    row[127] = 'L';
    put(row, euro, e);
    if (second) put(row, euro2, e2);
  } else if (has_euro && !has_lire) {
    const double l = LIRA(val(text(row, euro)));
    const bool second = static_cast<unsigned char>(row[103]) >= '0';
    const double l2 = second ? LIRA(val(text(row, euro2))) : 0;
    if (!fits(l, lire.width) || (second && !fits(l2, lire2.width))) return;
    row[127] = 'E';
    put(row, lire, l);
    if (second) put(row, lire2, l2);
  } else {
    row[127] = ' ';
  }
}

}  // namespace vardo
