// WTKED633: sections
//   1. character classes and the default masks
//   2. number modes (3x-8x): normalising the value, the layout under the mask
//   3. text modes (10, 20) and the fiscal code / VAT number display (9x)
//   4. the entry point: mode dispatch and the choice of the mask
#include "library/format/wtked633.hpp"

#include <algorithm>
#include <vector>

#include "library/core/basic.hpp"
#include "platform/bios.hpp"

namespace vardo {
namespace {

// --- 1. character classes and the default masks ------------------------------

unsigned char uc(char c) { return static_cast<unsigned char>(c); }
bool below(char c, char limit) { return uc(c) < uc(limit); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

const char* default_mask(int key) {
  switch (key) {
    case 1: return "ZZZZZZZZZZZZZZ9,99";
    case 2: return "ZZZZZZZZZZZZZZ9,9";
    case 3: return "ZZZZZZZZZZZZZZ9";
    case 4: return "999999999999999";
    case 5: return "ZZZ.ZZZ.ZZZ.ZZZ.ZZZ";
    case 6: return "Z9/99/9999";
    case 7: return "99 99 9999";
    case 8: return "Z9.99.9999";
    default: return nullptr;
  }
}

bool is_sign_char(char c) { return c == '-' || c == '+' || c == 'S'; }

// --- 2. number modes -----------------------------------------------------------

// The sign written at a sign place for sign character `c` ('+', '-' or 'S').
char sign_for(char c, bool positive, bool negative) {
  if (positive && c != '-') return '+';
  if (negative && c != '+') return '-';
  return ' ';
}

void number_mode(int t, PictureArgs& p, std::string mask) {
  std::string v = p[1];
  std::string& out = p[5];
  long width = static_cast<long>(out.size());  // the width used for placing
  if (trim(v).empty()) return;                 // the result is the fill

  // Trailing "N": the field's last place keeps the fill; the date pivot becomes
  // the current year.
  std::string pivot = "50";
  if (!mask.empty() && mask.back() == 'N') {
    mask.pop_back();
    --width;
    pivot = right(std::to_string(platform::bios::now().year), 2);
  }
  bool trailing_sign = !mask.empty() && is_sign_char(mask.back());

  // A DDMMYY date under a mask of 7 or 8 digit places gets its century.
  if (t == 6 && v.size() == 6) {
    long places = 0;
    for (char c : mask) places += (c == '9' || c == 'Z');
    if (places == 7 || places == 8) {
      std::string yy = mid(v, 5, 2);
      std::string yyyy = (yy > pivot ? "19" : "20") + yy;
      v = mid(v, 1, 4) + right(yyyy, places - 4);
    }
  }

  if (long c = instr(v, ","); c > 0) mid_assign(v, c, ".");
  std::string first = left(ltrim(v), 1);
  double x = val(v);
  std::string text = number_text(x);
  if (first == "+" && x > 0 && !trailing_sign) text = "+" + text;

  // Element 1: the text zero-padded after its sign to the length of the value.
  {
    std::string sign, body = text;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
      sign = body.substr(0, 1);
      body = body.substr(1);
    }
    long fillers = static_cast<long>(v.size()) - static_cast<long>(text.size());
    p[1] = sign + string_of(fillers, '0') + body;
  }
  if (t == 3 || t == 4) {
    const std::string& shown = t == 3 ? text : p[1];
    if (width <= 0) return;
    std::string placed = static_cast<long>(shown.size()) >= width ? right(shown, width)
                                                                   : left(out, width - static_cast<long>(shown.size())) + shown;
    mid_assign(out, 1, placed);
    return;
  }

  // t 5-8: digits under the mask.
  bool negative = x < 0, positive = x > 0;
  std::string digits = text;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
  std::string int_digits = digits, dec_digits;
  if (size_t dot = digits.find('.'); dot != std::string::npos) {
    int_digits = digits.substr(0, dot);
    dec_digits = digits.substr(dot + 1);
  }

  long sign_place = 0;  // 0: no fixed sign place
  char sign_char = ' ';
  if (trailing_sign) {
    sign_place = width;
    sign_char = mask.back();
    mask.pop_back();
    --width;
  }
  long mlen = static_cast<long>(mask.size());
  if (width < 1 || mlen > width) mlen = std::max(0L, std::min(mlen, width));
  long base = width - mlen;  // field place of mask position j is base + j
  auto put = [&](long place, char c) {
    if (place >= 1 && place <= static_cast<long>(out.size())) out[static_cast<size_t>(place - 1)] = c;
  };
  auto mask_at = [&](long j) { return mask[static_cast<size_t>(j - 1)]; };

  long comma = instr(left(mask, mlen), ",");
  long leftmost = 0;  // leftmost place written, for the floating sign
  long int_end = mlen;
  if (comma > 0) {
    put(base + comma, ',');
    leftmost = base + comma;
    size_t d = 0;
    for (long j = comma + 1; j <= mlen; ++j) {
      char m = mask_at(j);
      if (m == '9' || m == 'Z') put(base + j, d < dec_digits.size() ? dec_digits[d++] : '0');
      else put(base + j, m);
    }
    int_end = comma - 1;
  }

  // Integer places, right to left.
  long k = static_cast<long>(int_digits.size());  // digits left: int_digits[0..k)
  bool z_passed = false;
  long inner_sign = 0;
  char inner_char = ' ';
  std::vector<bool> got_digit(static_cast<size_t>(std::max(width, 0L) + 2), false);
  for (long j = int_end; j >= 1; --j) {
    long place = base + j;
    if (place < 1) break;
    char m = mask_at(j);
    bool inner = (m == '+' || m == '-');
    if (m == '9' && !z_passed) {
      put(place, k > 0 ? int_digits[static_cast<size_t>(--k)] : '0');
      got_digit[static_cast<size_t>(place)] = true;
    } else if (m == '9' || m == 'Z' || inner) {
      if (inner && inner_sign == 0) {
        inner_sign = place;
        inner_char = m;
      }
      if (k == 0) break;
      put(place, int_digits[static_cast<size_t>(--k)]);
      got_digit[static_cast<size_t>(place)] = true;
      if (m != '9') z_passed = true;
    } else {
      if (z_passed && k == 0) break;
      put(place, m);
    }
    leftmost = place;
  }

  // Sign.
  if (sign_place > 0) {
    put(sign_place, sign_for(sign_char, positive, negative));
  } else if (inner_sign > 0) {
    char s = sign_for(inner_char, positive, negative);
    // A blank never wipes out a digit that the place already holds.
    if (s != ' ' || !got_digit[static_cast<size_t>(inner_sign)]) put(inner_sign, s);
  } else if (negative || (positive && first == "+")) {
    // Just left of the leftmost character written (the first place when the
    // layout reached it; the right end when nothing was written).
    long place = leftmost == 0 ? width : leftmost > 1 ? leftmost - 1 : 1;
    while (place > 1 && place - base >= 1 && place - base <= mlen && mask_at(place - base) == ' ') --place;
    put(place, negative ? '-' : '+');
  }
}

// --- 3. text modes and the fiscal code / VAT number display -------------------

// Removes, from runs of characters below "0", all but one: of two such
// neighbours the earlier goes when it is a blank or control character and not
// the first character, else the later one. Trailing blanks are dropped.
std::string clean_text(std::string t) {
  for (auto& c : t) {
    if (c == '/') c = '.';
    bool keep = uc(c) <= ' ' || c == '$' || c == '%' || c == '&' || c == '\'' || c == '+' || c == '.' ||
                is_digit(c) || is_upper(c);
    if (!keep) c = ' ';
  }
  size_t i = 1;
  while (i < t.size()) {
    if (below(t[i], '0') && below(t[i - 1], '0')) {
      if (uc(t[i - 1]) <= ' ' && i - 1 != 0) {
        t.erase(i - 1, 1);
        if (i > 1) --i;
      } else {
        t.erase(i, 1);
      }
      continue;
    }
    ++i;
  }
  return rtrim(t);
}

// The eleven digits of a VAT number as "NNNNNNN NNN N".
std::string grouped_vat(const std::string& t) {
  std::string n;
  for (char c : t)
    if (c != ' ') n += c;
  if (n.size() < 11) n = string_of(11 - static_cast<long>(n.size()), '0') + n;
  return mid(n, 1, 7) + " " + mid(n, 8, 3) + " " + mid(n, 11, 1);
}

void text_mode(int t, bool fiscal, PictureArgs& p, const std::string& mask) {
  std::string v = p[1];
  std::string& out = p[5];
  long width = static_cast<long>(out.size());

  std::string tx;
  if (fiscal) {
    // A 16-character value whose sixth character is below "A" is a VAT number
    // in a fiscal-code field: five blanks stand in front of its digits.
    bool vat16 = v.size() == 16 && below(v[5], 'A');
    if (vat16) {
      if (val(v) == 0) {
        v = space(16);
        tx = "";
      } else {
        if (!below(v[15], '0')) mid_assign(v, 1, space(5));
        tx = space(5) + ucase(trim(v));
      }
    } else {
      tx = ucase(trim(v));
    }
  } else {
    tx = ucase(trim(v));
    if (t == 2) tx = clean_text(tx);
  }
  p[1] = fiscal ? rpad(tx, static_cast<long>(v.size())) : pad(tx, static_cast<long>(v.size()));

  if (mask.find('X') != std::string::npos) {
    std::string s = ltrim(tx);
    size_t i = 0;
    long limit = std::min(width, static_cast<long>(mask.size()));
    for (long j = 1; j <= limit && i < s.size(); ++j) {
      char m = mask[static_cast<size_t>(j - 1)];
      if (m != 'X') {
        out[static_cast<size_t>(j - 1)] = m;
        continue;
      }
      // Blanks of the text: mode 90 keeps them all; text mode 20 skips them;
      // text mode 10 keeps one only between two characters not below "0".
      while (i < s.size() && s[i] == ' ' && !fiscal) {
        bool keep = t == 1 && i > 0 && i + 1 < s.size() && !below(s[i - 1], '0') && !below(s[i + 1], '0');
        if (keep) break;
        ++i;
      }
      if (i >= s.size()) break;
      out[static_cast<size_t>(j - 1)] = s[i++];
    }
    return;
  }
  if (!fiscal) {
    mid_assign(out, 1, tx);
    return;
  }

  // Mode 90 display, by field width.
  if (tx.empty() || trim(tx).empty()) return;
  bool foreign = tx.size() >= 3 && is_upper(tx[0]) && is_upper(tx[1]) && is_digit(tx[2]);
  if (width == 13) {
    if (!foreign) mid_assign(out, 1, grouped_vat(tx));
  } else if (width == 19) {
    if (foreign) return;
    if (below(tx[0], 'A'))
      mid_assign(out, 7, grouped_vat(tx));
    else
      mid_assign(out, 1, mid(tx, 1, 3) + " " + mid(tx, 4, 3) + " " + mid(tx, 7, 5) + " " + mid(tx, 12, 5));
  } else if (foreign) {
    mid_assign(out, 1, tx);
  } else if (static_cast<long>(tx.size()) <= width) {
    mid_assign(out, width - static_cast<long>(tx.size()) + 1, tx);
  }
}

}  // namespace

// --- 4. the entry point ----------------------------------------------------------

void WTKED633(int mode, PictureArgs& p) {
  const long width = static_cast<long>(p[2].size());
  const int t = mode / 10, u = mode % 10;
  p[5] = p[2];
  if (mode == 0) {
    p[5] = pad(p[1], width);
    return;
  }
  const bool text = (t == 1 || t == 2) && u == 0;
  const bool number = t >= 3 && t <= 8;
  const bool fiscal = t == 9;
  if (!text && !number && !fiscal) return;  // nothing is formatted

  if (fiscal && u != 0) {
    // Only the value is normalised.
    PictureArgs q = p;
    q[3].clear();
    text_mode(1, true, q, "");
    p[1] = q[1];
    return;
  }

  std::string mask = p[3];
  if (mask.empty()) {
    if (u == 9) return;
    int key = u != 0 ? u : (t >= 5 && t <= 8 ? t : 0);
    if (const char* d = default_mask(key)) mask = d;
  }
  if (static_cast<long>(mask.size()) > width)
    mask = (u >= 6 || mask.back() == '_') ? left(mask, width) : right(mask, width);
  if (p[3] != mask + "_") p[3] = mask;

  if (number)
    number_mode(t, p, mask);
  else
    text_mode(fiscal ? 9 : t, fiscal, p, mask);
}

}  // namespace vardo
