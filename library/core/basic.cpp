#include "library/core/basic.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vardo {

std::string mid(std::string_view s, long start, long len) {
  if (start < 1) start = 1;
  size_t b = static_cast<size_t>(start - 1);
  if (b >= s.size()) return {};
  size_t n = len < 0 ? std::string_view::npos : static_cast<size_t>(len);
  return std::string(s.substr(b, n));
}

void mid_assign(std::string& s, long start, std::string_view repl, long len) {
  if (start < 1) start = 1;
  size_t b = static_cast<size_t>(start - 1);
  if (b >= s.size()) return;
  size_t n = repl.size();
  if (len >= 0 && static_cast<size_t>(len) < n) n = static_cast<size_t>(len);
  if (n > s.size() - b) n = s.size() - b;
  s.replace(b, n, repl.substr(0, n));
}

std::string left(std::string_view s, long n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string right(std::string_view s, long n) {
  if (n <= 0) return {};
  size_t k = static_cast<size_t>(n);
  if (k >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - k));
}

long instr(std::string_view s, std::string_view t) { return instr(1, s, t); }

long instr(long start, std::string_view s, std::string_view t) {
  if (start < 1) start = 1;
  size_t b = static_cast<size_t>(start - 1);
  if (b >= s.size()) return 0;
  if (t.empty()) return start;
  size_t p = s.find(t, b);
  return p == std::string_view::npos ? 0 : static_cast<long>(p + 1);
}

std::string space(long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }
std::string string_of(long n, char c) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

int asc(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }
std::string chr(int n) { return std::string(1, static_cast<char>(n & 0xFF)); }

std::string ltrim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

std::string ucase(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string lcase(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string pad(std::string_view s, long n) {
  std::string r = left(s, n);
  if (n > 0) r.resize(static_cast<size_t>(n), ' ');
  return r;
}

std::string rpad(std::string_view s, long n) {
  if (n <= 0) return {};
  if (s.size() >= static_cast<size_t>(n)) return right(s, n);
  return space(n - static_cast<long>(s.size())) + std::string(s);
}

namespace {

// The characters of a number as VAL collects them, kept on the stack for any
// number of the usual length.
class NumberChars {
 public:
  void push(char c) {
    if (n_ < sizeof local_) local_[n_] = c;
    else {
      if (n_ == sizeof local_) far_.assign(local_, n_);
      far_ += c;
    }
    ++n_;
  }
  const char* data() const { return n_ <= sizeof local_ ? local_ : far_.data(); }
  size_t size() const { return n_; }

 private:
  char local_[64];
  std::string far_;
  size_t n_ = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// &H and &O: hexadecimal and octal integers, from the character after "&".
double val_radix(std::string_view s, size_t i) {
  while (i < s.size() && is_blank(s[i])) ++i;
  char k = i < s.size() ? static_cast<char>(s[i] & ~0x20) : '\0';
  int base = k == 'H' ? 16 : 8;
  if (k == 'H' || k == 'O') ++i;
  long v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (is_blank(c)) continue;
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
    else break;
    if (d >= base) break;
    v = v * base + d;
    if (v > 0xFFFFFFFFL) break;
  }
  // &H and &O give 16-bit values when they fit in 16 bits, as BASIC's integers.
  if (v <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
}

}  // namespace

namespace {

// When the 8 characters at p are all digits, their value in `out`. The eight
// are read as one word and converted in three multiplications (the fields of
// the fixed records are mostly runs of digits).
static_assert(std::endian::native == std::endian::little);
bool eight_digits(const char* p, uint64_t& out) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  if ((w & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL ||
      ((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL)
    return false;
  w -= 0x3030303030303030ULL;
  w = w * 10 + (w >> 8);
  w = (((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  out = w;
  return true;
}

}  // namespace

double val(std::string_view s) {
  // A field of digits and blanks only, the common case of the fixed records:
  // its integer (0 for blanks alone), as the integer path below gives it.
  if (s.size() <= 19) {
    uint64_t v = 0;
    const char* p = s.data();
    const char* const e = p + s.size();
    while (p < e && *p == ' ') ++p;
    uint64_t eight;
    while (e - p >= 8 && eight_digits(p, eight)) {
      v = v * 100000000 + eight;
      p += 8;
    }
    for (; p < e; ++p) {
      const unsigned d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
      if (d <= 9) v = v * 10 + d;
      else if (*p != ' ') break;
    }
    if (p == e) return static_cast<double>(v);
  }
  // Blanks, tabs and line feeds are ignored wherever they stand, as BASIC's VAL does.
  size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && is_blank(s[i])) ++i;
  };
  skip();
  if (i < s.size() && s[i] == '&') {
    size_t j = i + 1;
    while (j < s.size() && is_blank(s[j])) ++j;
    if (j < s.size()) return val_radix(s, j);  // "&" alone is no number
  }
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  skip();
  // Plain digits of up to 19 places are taken as an integer, which converts
  // to the nearest double exactly as the decimal conversion would.
  const size_t first = i;
  uint64_t whole = 0;
  int places = 0;
  bool digits = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if ((places > 0 || c != '0') && ++places > 19) break;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      digits = true;
    } else if (!is_blank(c)) {
      break;
    }
  }
  const bool plain = places <= 19 && (i == s.size() || (s[i] != '.' && s[i] != 'E' && s[i] != 'e' && s[i] != 'D' &&
                                                        s[i] != 'd'));
  if (plain) {
    if (!digits) return 0;
    double v = static_cast<double>(whole);
    return neg ? -v : v;
  }
  // Otherwise the digits, the decimal point and the exponent are collected
  // for the exact decimal conversion.
  NumberChars num;
  bool dot = false;
  digits = false;
  for (i = first; i < s.size(); ++i, skip()) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      num.push(c);
      digits = true;
    } else if (c == '.' && !dot) {
      num.push(c);
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    while (j < s.size() && is_blank(s[j])) ++j;
    char sign = '\0';
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) sign = s[j++];
    bool any = false;
    for (; j < s.size(); ++j) {
      if (is_blank(s[j])) continue;
      if (s[j] < '0' || s[j] > '9') break;
      if (!any) {
        num.push('e');
        if (sign) num.push(sign);
        any = true;
      }
      num.push(s[j]);
    }
  }
  double v = 0;
  auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
  // Beyond a double's range (rare): rounded as the C library rounds it, to
  // zero or to an infinity, which is no number.
  if (ec == std::errc::result_out_of_range) v = std::strtod(std::string(num.data(), num.size()).c_str(), nullptr);
  else if (ec != std::errc()) return 0;
  if (!std::isfinite(v)) return 0;
  return neg ? -v : v;
}

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case of an amount with decimals, 1E-5 <= x < 1E15 (x > 0): its
// 15 significant digits are x * 10^(14 - m) rounded, where m is x's decimal
// exponent. That product lies in [1E14, 1E15), where a double's last place is
// at most 1/8, so it is within 1/16 of the exact product: when its fraction
// is farther than that from one half, the rounding of the exact value is
// known. Returns the end of the text, or nullptr when the general conversion
// must decide.
char* write_short_decimal(char* p, double x) {
  if (x < 1e-5) return nullptr;
  const int e2 = static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF) - 1023;
  int m = (e2 * 78913) >> 18;  // floor(e2 * log10(2)): m or one less than it
  if (m < -5 || m > 14) return nullptr;
  double y = x * kPow10[14 - m];
  if (y >= 1e15) {
    if (m == 14) return nullptr;
    ++m;
    y = x * kPow10[14 - m];
  }
  if (y < 1e14 || y >= 1e15) return nullptr;
  const auto whole = static_cast<uint64_t>(y);  // y > 0: the cast is its floor
  const double frac = y - static_cast<double>(whole);
  if (frac >= 0.4375 && frac <= 0.5625) return nullptr;
  const uint64_t d = whole + (frac > 0.5 ? 1 : 0);
  if (d >= 1000000000000000ULL) return nullptr;
  char digits[16];
  std::to_chars(digits, digits + 16, d);  // exactly 15 digits
  int nd = 15;
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  if (m >= 0) {
    const int ip = m + 1;
    if (nd <= ip) {
      p = std::copy(digits, digits + nd, p);
      return std::fill_n(p, ip - nd, '0');
    }
    p = std::copy(digits, digits + ip, p);
    *p++ = '.';
    return std::copy(digits + ip, digits + nd, p);
  }
  *p++ = '.';
  p = std::fill_n(p, -m - 1, '0');
  return std::copy(digits, digits + nd, p);
}

// Writes the number's text of x (finite, not zero) at `out`; returns its end.
// Room needed: at most 1 + 309 + 1 + 15 characters, or "." + 323 zeros + 15 digits.
char* write_number_text(char* out, double x) {
  char* p = out;
  if (x < 0) {
    *p++ = '-';
    x = -x;
  }
  // Whole numbers of up to 15 digits are already their own 15-digit rounding.
  if (x < 1e15 && x == std::trunc(x)) return std::to_chars(p, p + 16, static_cast<uint64_t>(x)).ptr;
  if (char* q = write_short_decimal(p, x)) return q;
  // d.dddddddddddddde[+-]XX, rounded to 15 significant digits exactly.
  char sci[40];
  auto r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, 14);
  char digits[15];
  int nd = 0;
  const char* q = sci;
  digits[nd++] = *q++;
  if (*q == '.') ++q;
  while (q < r.ptr && *q != 'e') digits[nd++] = *q++;
  int exp = 0;
  if (q < r.ptr && *q == 'e') std::from_chars(q + 1 + (q[1] == '+'), r.ptr, exp);
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  if (exp >= 0) {
    const int ip = exp + 1;
    if (nd <= ip) {
      p = std::copy(digits, digits + nd, p);
      p = std::fill_n(p, ip - nd, '0');
    } else {
      p = std::copy(digits, digits + ip, p);
      *p++ = '.';
      p = std::copy(digits + ip, digits + nd, p);
    }
  } else {
    *p++ = '.';
    p = std::fill_n(p, -exp - 1, '0');
    p = std::copy(digits, digits + nd, p);
  }
  return p;
}

}  // namespace

std::string number_text(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  char buf[400];
  return std::string(buf, write_number_text(buf, x));
}

std::string str(double x) {
  char buf[401];
  buf[0] = ' ';
  if (x == 0 || !std::isfinite(x)) return " 0";
  char* end = write_number_text(buf + 1, x);
  return buf[1] == '-' ? std::string(buf + 1, end) : std::string(buf, end);
}


namespace {
template <typename T>
std::string pack(T v) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &v, sizeof(T));  // x86-64 is little-endian, as the stored files
  return s;
}
template <typename T>
T unpack(std::string_view s) {
  char b[sizeof(T)] = {};
  std::memcpy(b, s.data(), std::min(s.size(), sizeof(T)));
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}
}  // namespace

std::string mki(int16_t v) { return pack(v); }
std::string mkl(int32_t v) { return pack(v); }
std::string mks(float v) { return pack(v); }
std::string mkd(double v) { return pack(v); }
int16_t cvi(std::string_view s) { return unpack<int16_t>(s); }
int32_t cvl(std::string_view s) { return unpack<int32_t>(s); }
float cvs(std::string_view s) { return unpack<float>(s); }
double cvd(std::string_view s) { return unpack<double>(s); }

}  // namespace vardo
