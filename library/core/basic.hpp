// BASIC-style string and number helpers. The system addresses texts from 1,
// as BASIC does; this header is the only place where a 1-based position
// becomes a 0-based one. Positions and lengths are clamped: a start before 1
// counts as 1, a length past the end stops at the end, a negative length is 0.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace vardo {

// MID$(s, start[, len]).
std::string mid(std::string_view s, long start, long len = -1);
// MID$(s, start, len) = repl: overwrites in place, never changes the length.
void mid_assign(std::string& s, long start, std::string_view repl, long len = -1);
std::string left(std::string_view s, long n);
std::string right(std::string_view s, long n);
// INSTR([start,] s, t): 1-based position of t in s from `start`, 0 if absent.
// An empty t is found at `start` when start <= LEN(s), else 0.
long instr(std::string_view s, std::string_view t);
long instr(long start, std::string_view s, std::string_view t);
std::string space(long n);
std::string string_of(long n, char c);
// ASC(s) (0 for an empty text, where BASIC would raise an error) and CHR$(n).
int asc(std::string_view s);
std::string chr(int n);
// The character at 1-based position p, or '\0' past the end.
inline char char_at(std::string_view s, long p) {
  if (p < 1 || static_cast<size_t>(p) > s.size()) return '\0';
  return s[static_cast<size_t>(p - 1)];
}
// LTRIM$, RTRIM$ (blanks only) and both.
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string trim(std::string_view s);
// UCASE$/LCASE$: ASCII letters only, never the locale.
std::string ucase(std::string_view s);
std::string lcase(std::string_view s);
// The text cut or padded with blanks to exactly n characters (left-aligned).
std::string pad(std::string_view s, long n);
// Right-aligned in n characters (leading blanks); a longer text keeps its rightmost n.
std::string rpad(std::string_view s, long n);

// VAL(s): leading blanks, and blanks anywhere in the number, are skipped; sign,
// digits, one decimal point, an exponent with E or D; &H and &O prefixes; stops
// at the first character that cannot continue the number; 0 when none.
double val(std::string_view s);

// The number's text: the value rounded to 15 significant digits, in plain
// fixed notation (never an exponent), no "0" before the decimal point, "-" in
// front of a negative value, "0" for zero and minus zero.
std::string number_text(double x);
// STR$(x): the number's text with a leading blank when x is 0 or more.
std::string str(double x);

// FIX, INT and SGN.
inline double fix(double x) {
  // std::trunc without its library call: below 2^52 through a 64-bit integer,
  // the sign kept (-0.5 gives -0); larger values, infinities and NaN are their own.
  if (std::fabs(x) < 4503599627370496.0) return std::copysign(static_cast<double>(static_cast<int64_t>(x)), x);
  return x;
}
// Rounded to a whole number, halves away from zero: FIX(x + SGN(x) x 0.5).
inline double round_half_away(double x) { return fix(x + (x > 0 ? 0.5 : x < 0 ? -0.5 : 0.0)); }
inline double int_floor(double x) { return std::floor(x); }
inline int sgn(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// Packed little-endian values inside texts: MKI$/CVI (2 bytes), MKL$/CVL
// (4 bytes), MKS$/CVS (single, 4 bytes), MKD$/CVD (double, 8 bytes). The CV
// functions read the first bytes of the text; a short text reads as zero bytes.
std::string mki(int16_t v);
std::string mkl(int32_t v);
std::string mks(float v);
std::string mkd(double v);
int16_t cvi(std::string_view s);
int32_t cvl(std::string_view s);
float cvs(std::string_view s);
double cvd(std::string_view s);

}  // namespace vardo
