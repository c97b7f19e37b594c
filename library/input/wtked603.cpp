#include "library/input/wtked603.hpp"

#include <vector>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"

namespace vardo {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Characters of a mask that are copied into the display instead of taking a digit.
bool is_separator(char c) { return static_cast<unsigned char>(c) < '0'; }

// Lays `key` (canonical value text) out under `mask` into `out`, `width`
// columns wide; a mask shorter than the width stands at its right end, a
// longer one is cut to its first `width` characters. Digits are taken from
// the right. A "9" with no digit left shows "0"; a "Z" with no digit left
// ends the layout; any other character at or above "0" takes a digit or stays
// empty. Separators are copied only once a position on their left is filled,
// so no "." is left hanging in front of the leftmost digit. A sign goes into
// the position right after the last digit met (a number with decimals shows
// them and its units digit first), whatever its mask character, and the
// layout goes on from there; when the mask ends first, into the column left
// of it.
// Returns false when a digit or the sign found no place.
bool lay_out(const std::string& key, std::string mask, long width, bool underscore, std::string& out) {
  if (width < 0) width = 0;
  out = string_of(width, underscore ? '_' : ' ');
  if (static_cast<long>(mask.size()) > width) mask = left(mask, width);
  const long offset = width - static_cast<long>(mask.size());
  char sign = 0;
  std::string digits = key;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    sign = digits[0];
    digits.erase(0, 1);
  }
  long next = static_cast<long>(digits.size());  // 1-based, from the right
  long leftmost = 0;                              // leftmost filled position
  std::vector<long> pending;                      // separators waiting for a filled position
  // A number shows its decimals and its units digit before the sign: the
  // digit positions after a "," and one more.
  long before_sign = 1;
  if (const long comma = instr(mask, ","); comma > 0)
    for (long m = comma + 1; m <= static_cast<long>(mask.size()); ++m) before_sign += !is_separator(char_at(mask, m));
  long placed = 0;  // digit positions filled so far
  for (long m = static_cast<long>(mask.size()); m >= 1; --m) {
    const long p = m + offset;
    const char c = char_at(mask, m);
    if (sign && next < 1 && placed >= before_sign) {
      // The position right after the last digit takes the sign, whatever its mask character.
      for (long q : pending) out[static_cast<size_t>(q + offset - 1)] = char_at(mask, q);
      pending.clear();
      out[static_cast<size_t>(p - 1)] = sign;
      sign = 0;
      leftmost = p;
      continue;
    }
    if (is_separator(c)) {
      pending.push_back(m);
      continue;
    }
    const bool have = next >= 1;
    if (c == 'Z' && !have) break;
    for (long q : pending) out[static_cast<size_t>(q + offset - 1)] = char_at(mask, q);
    pending.clear();
    if (have) {
      out[static_cast<size_t>(p - 1)] = char_at(digits, next);
      --next;
    } else if (c == '9') {
      out[static_cast<size_t>(p - 1)] = '0';
    }
    ++placed;
    leftmost = p;
  }
  bool fits = next < 1;
  if (sign) {
    if (leftmost > 1)
      out[static_cast<size_t>(leftmost - 2)] = sign;
    else if (leftmost == 0 && width >= 1)
      out[static_cast<size_t>(width - 1)] = sign;
    else
      fits = false;
  }
  return fits;
}

// The mask used for a class-5 field without one.
std::string default_mask(long width, const std::string& key) {
  const long digits = static_cast<long>(key.size());
  if (width - width / 4 >= digits) return right("ZZZ.ZZZ.ZZZ.ZZZ", width);
  return right("ZZZZZZZZZZZZZZZ", width);
}

bool valid_date(const std::string& d) {
  const int day = static_cast<int>(val(mid(d, 1, 2)));
  const int month = static_cast<int>(val(mid(d, 3, 2)));
  const int yy = static_cast<int>(val(mid(d, d.size() >= 8 ? 7 : 5, 2)));
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return false;
  if (month == 2) {
    const bool leap = yy % 4 == 0 && (yy % 100 != 0 || yy % 400 == 0);
    if (day > (leap ? 29 : 28)) return false;
  }
  return true;
}

}  // namespace

std::string canonical_value(const std::string& text) {
  std::string t = trim(text);
  char sign = 0;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    sign = t[0];
    t.erase(0, 1);
  }
  std::string digits;
  for (char c : t)
    if (is_digit(c) && !(digits.empty() && c == '0')) digits += c;
  if (digits.empty()) return "";
  return sign ? std::string(1, sign) + digits : digits;
}

void WTKED603() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  L.WKEY = L.WFIELD;
  const int se_in = S.SE;
  const bool underscore = !L.WMASK.empty() && L.WMASK.back() == '_';
  const std::string mask = underscore ? left(L.WMASK, static_cast<long>(L.WMASK.size()) - 1) : L.WMASK;

  if (S.FLDTYPE == 0) {
    // Layout only: the width is the mask's, the class comes in SE.
    const long width = (underscore || mask.empty()) ? S.FLDLEN : static_cast<long>(mask.size());
    L.WKEY = canonical_value(L.WKEY);
    const std::string m = (mask.empty() && se_in == 5) ? default_mask(width, L.WKEY) : mask;
    lay_out(L.WKEY, m, width, underscore, L.WOUT);
    S.SE = se_in;
    return;
  }

  const int cls = S.FLDTYPE % 10;
  const bool numbers = cls <= 5;
  S.SE = cls;  // every early return below leaves the class as the error code
  const bool four_digit_years = cls > 5 && mask.size() == 10;
  L.WKEY.clear();
  L.WOUT = L.WFIELD;
  const long lead = static_cast<long>(L.WFIELD.size() - ltrim(L.WFIELD).size());
  std::string f = pad(ltrim(L.WFIELD), static_cast<long>(L.WFIELD.size()));

  const long comma_at = instr(L.WMASK, ",");
  const bool mask_comma = numbers && comma_at > 0;
  long decimals = 0;
  if (mask_comma) {
    decimals = std::max(0L, static_cast<long>(S.FLDLEN) - comma_at);
    const std::string t = rtrim(f);
    if (!t.empty() && t.back() == ',' && instr(left(t, static_cast<long>(t.size()) - 1), ",") > 0)
      f[t.size() - 1] = ' ';
  }

  auto fail = [&](long col) {
    S.CURPOS = static_cast<int>(col + lead);
    L.WFIELD = f;
  };

  long since_sep = 0;    // digits met since the previous separator (or the end)
  long typed_dec = 0;    // digits right of the decimal comma
  bool comma_seen = false;
  int groups = 0;        // date groups closed by a separator so far
  for (long col = static_cast<long>(f.size()); col >= 1; --col) {
    const char c = f[static_cast<size_t>(col - 1)];
    if (is_digit(c)) {
      L.WKEY.insert(L.WKEY.begin(), c);
      ++since_sep;
      continue;
    }
    if ((c == '-' || c == '+') && col == 1) {
      L.WKEY.insert(L.WKEY.begin(), c);
      continue;
    }
    f[static_cast<size_t>(col - 1)] = ' ';
    if (c == ' ' || c == '_') continue;
    if (static_cast<unsigned char>(c) < ',' || static_cast<unsigned char>(c) > '9' || c == '-' || c == '+')
      return fail(col);
    if (c == ',') {
      if (!mask_comma || comma_seen) return fail(col);
      comma_seen = true;
      typed_dec = since_sep;
      since_sep = 0;
      f[static_cast<size_t>(col - 1)] = '.';
      continue;
    }
    if (numbers) {
      if (c == '/' || since_sep != 3) return fail(col);
      since_sep = 0;
      continue;
    }
    // A date separator ("." or "/").
    if (since_sep == 0) return fail(col);
    if (since_sep > 2 && !(since_sep == 4 && four_digit_years && groups == 0)) return fail(col);
    if (since_sep == 1) L.WKEY.insert(L.WKEY.begin(), '0');
    ++groups;
    since_sep = 0;
  }

  if (numbers) {
    if (typed_dec > decimals)
      L.WKEY.erase(L.WKEY.size() - static_cast<size_t>(typed_dec - decimals));
    else
      L.WKEY += string_of(decimals - typed_dec, '0');
  } else {
    // A date has no sign: a "+" of the plus mode is dropped, a "-" refused.
    if (!L.WKEY.empty() && L.WKEY[0] == '-') return fail(1);
    if (!L.WKEY.empty() && L.WKEY[0] == '+') L.WKEY.erase(0, 1);
    const bool keep = left(L.P4, 2) == "99" && (val(L.WKEY) == 0 || val(L.WKEY) == val(L.P4));
    if (!keep) {
      if (since_sep % 2 == 1) L.WKEY.insert(L.WKEY.begin(), '0');
      if (L.P4.size() < 6) L.P4 = L.WKEY.size() == 8 ? "01010000" : "010100";
      const long at = cls == 8 ? 3 : 1;
      std::string date = L.P4;
      // Typed digits past the reference date's end extend the copy instead of being lost.
      const size_t need = static_cast<size_t>(at - 1) + L.WKEY.size();
      if (date.size() < need) date.resize(need, '0');
      mid_assign(date, at, L.WKEY);
      if (!valid_date(date)) {
        L.WFIELD = f;
        return;
      }
      L.WKEY = cls == 6 ? date : mid(date, at, 4);
      f = L.WKEY;
    }
  }

  // Layout.
  const long width = S.FLDLEN;
  L.WKEY = canonical_value(L.WKEY);
  L.WFIELD = f;
  const std::string m = (mask.empty() && cls == 5) ? default_mask(width, L.WKEY) : mask;
  const std::string typed = L.WOUT;
  const bool fits = lay_out(L.WKEY, m, width, underscore, L.WOUT);
  if (!fits && cls >= 3 && !m.empty()) {
    // A value the mask cannot show whole is refused rather than shown cut.
    L.WOUT = typed;
    S.CURPOS = static_cast<int>(lead + 1);
    return;
  }
  S.SE = se_in;
}

}  // namespace vardo
