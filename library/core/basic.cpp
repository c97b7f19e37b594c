#include "library/core/basic.hpp"

#include <cmath>
#include <cstdio>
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

char char_at(std::string_view s, long p) {
  if (p < 1 || static_cast<size_t>(p) > s.size()) return '\0';
  return s[static_cast<size_t>(p - 1)];
}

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

double val(std::string_view s) {
  // Blanks, tabs and line feeds are ignored wherever they stand, as BASIC's VAL does.
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n') t += c;
  size_t i = 0;
  if (t.size() >= 2 && t[0] == '&') {
    char k = static_cast<char>(t[1] & ~0x20);
    int base = k == 'H' ? 16 : 8;
    i = (k == 'H' || k == 'O') ? 2 : 1;
    long v = 0;
    for (; i < t.size(); ++i) {
      int d;
      char c = t[i];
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
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
  bool digits = false, dot = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      num += c;
      digits = true;
    } else if (c == '.' && !dot) {
      num += c;
      dot = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex += t[j++];
    size_t k = j;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ex += t[k++];
    if (k > j) num += ex;
  }
  double v = std::strtod(num.c_str(), nullptr);
  if (!std::isfinite(v)) return 0;
  return v;
}

std::string number_text(double x) {
  if (x == 0 || !std::isfinite(x)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  // buf: [-]d.dddddddddddddde[+-]XX
  const char* p = buf;
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  }
  std::string digits;
  digits += *p++;
  if (*p == '.') ++p;
  while (*p && *p != 'e') digits += *p++;
  int exp = 0;
  if (*p == 'e') exp = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exp >= 0) {
    size_t ip = static_cast<size_t>(exp) + 1;
    if (digits.size() <= ip) {
      out = digits + std::string(ip - digits.size(), '0');
    } else {
      out = digits.substr(0, ip) + "." + digits.substr(ip);
    }
  } else {
    out = "." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  }
  if (out == "0") return "0";
  return neg ? "-" + out : out;
}

std::string str(double x) {
  std::string t = number_text(x);
  return t[0] == '-' ? t : " " + t;
}

double fix(double x) { return std::trunc(x); }
double int_floor(double x) { return std::floor(x); }
int sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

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
