// Sections: year rules and month lengths; small helpers; month, quarter and
// period; steps; ranges and fiscal years; conversions; dates for printing.
#include "library/format/xdate.hpp"

#include <algorithm>
#include <cmath>

#include "library/core/basic.hpp"
#include "platform/bios.hpp"

namespace vardo {

// --- year rules and month lengths -----------------------------------------------

int year_rule_n(int yy) { return yy < 51 ? 2000 + yy : 1900 + yy; }

// Compares as text: "50" gives "2050" and "51" gives "1951", in step with year_rule_n. A blank
// year sorts low and gets "20".
std::string year_rule_s(std::string_view yy) { return (yy <= std::string_view("50") ? "20" : "19") + std::string(yy); }

// Differs from year_rule_s only at "50", which becomes "1950" here.
std::string year_rule_t(std::string_view yy) { return (yy < std::string_view("50") ? "20" : "19") + std::string(yy); }

bool leap_year(int yyyy) { return (yyyy % 4 == 0 && yyyy % 100 != 0) || yyyy % 400 == 0; }

// A month outside 1 to 12 falls to the default and counts 31 days.
int month_length(int month, int yyyy) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return leap_year(yyyy) ? 29 : 28;
    default:
      return 31;
  }
}

namespace {

// --- small helpers -----------------------------------------------------------------

// The whole value of a field of d (an integer cell holds -32768 to 32767).
int num(std::string_view d, long at, long len) {
  double v = val(mid(d, at, len));
  // Clamped while still a double, so the cast cannot overflow.
  return static_cast<int>(std::clamp(fix(v), -32768.0, 32767.0));
}

// A two-digit field with its leading zero.
std::string two(int n) { return right("0" + number_text(n), 2); }

// The first (or last) month of the calendar quarter of month m.
int quarter_first(int m) { return static_cast<int>(int_floor(m / 3.0 + 0.9)) * 3 - 2; }
// The 0.9 rounds a started quarter up: month 4 gives 2.23, floor 2, so month 6; month 3 gives 1.9,
// floor 1, so month 3.
int quarter_last(int m) { return static_cast<int>(int_floor(m / 3.0 + 0.9)) * 3; }

// The month of a DDMMYY, DDMMYYYY or MMYY.
int month_of(const std::string& d) { return d.size() == 4 ? num(d, 1, 2) : num(d, 3, 2); }

// An empty text counts as blank too.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// --- month, quarter and period -------------------------------------------------------

std::string PERIODSTART(const std::string& p) {
  // The first character of p tells a month ("0") from a quarter (anything else); month and year
  // follow. "10825" gives "010725", since month 8 lies in the quarter that starts in July.
  const int mm = num(p, 2, 2);
  const int m = left(p, 1) == "0" ? mm : quarter_first(mm);
  return "01" + two(m) + mid(p, 4, 2);
}

// Chooses the month as PERIODSTART does and leaves the day to MONTHLAST: "10225" becomes "0325"
// and then "310325".
std::string PERIODEND(const std::string& p) {
  const int mm = num(p, 2, 2);
  const int m = left(p, 1) == "0" ? mm : quarter_last(mm);
  return MONTHLAST(two(m) + mid(p, 4, 2));
}

// Four characters are MMYY and get a day in front; longer dates have their day replaced and keep
// the year as written.
std::string MONTHFIRST(const std::string& d) { return d.size() == 4 ? "01" + d : "01" + mid(d, 3); }

// The year is read from the last two characters, so the result is DDMMYY for a longer date as
// well: "0224" gives "290224".
std::string MONTHLAST(const std::string& d) {
  const int m = month_of(d);
  const std::string yy = right(d, 2);
  return two(month_length(m, year_rule_n(num(yy, 1, 2)))) + two(m) + yy;
}

// The result has a two-digit year even when d carries four digits.
std::string QUARTERFIRST(const std::string& d) { return "01" + two(quarter_first(month_of(d))) + right(d, 2); }

std::string QUARTERLAST(const std::string& d) {
  const int m = quarter_last(month_of(d));
  const std::string yy = right(d, 2);
  const int year = d.size() == 8 ? num(d, 5, 4) : year_rule_n(num(yy, 1, 2));
  return two(month_length(m, year)) + two(m) + yy;
}

// --- steps -------------------------------------------------------------------------

std::string YEARAFTER(const std::string& d) { return PREVDAY(left(d, 4) + two((num(d, 5, 2) + 1) % 100)); }

// Expects DDMMYY; year 00 wraps to 99, so "010100" gives "311299". YEARAFTER builds on it to end a
// year on the eve of its anniversary: "010125" gives "311225".
std::string PREVDAY(const std::string& d) {
  int dd = num(d, 1, 2) - 1, mm = num(d, 3, 2), yy = num(d, 5, 2);
  if (dd < 1) {
    if (--mm < 1) {
      mm = 12;
      yy = yy > 0 ? yy - 1 : 99;
    }
    // Month and year must be settled first, as they decide the day: "010324" gives "290224".
    dd = month_length(mm, year_rule_n(yy));
  }
  return two(dd) + two(mm) + two(yy);
}

// The reverse of PREVDAY, with year 99 wrapping to 00. A day past the month's end, such as 31
// April, also moves to the first of the next month.
std::string NEXTDAY(const std::string& d) {
  int dd = num(d, 1, 2) + 1, mm = num(d, 3, 2), yy = num(d, 5, 2);
  if (dd > month_length(mm, year_rule_n(yy))) {
    dd = 1;
    if (++mm > 12) {
      mm = 1;
      yy = (yy + 1) % 100;
    }
  }
  return two(dd) + two(mm) + two(yy);
}

std::string NEXTMONTH(const std::string& d) {
  int dd = num(d, 1, 2), mm = num(d, 3, 2) + 1, yy = num(d, 5, 2);
  if (mm > 12) {
    mm = 1;
    yy = (yy + 1) % 100;
  }
  // The day is cut to the new month's length, so "310125" gives "280225". The old day is not
  // remembered: a further step gives "280325".
  return two(std::min(dd, month_length(mm, year_rule_n(yy)))) + two(mm) + two(yy);
}

// Reads DDMMYY, DDMMYYYY or the month-first ten-character form and returns DDMMYY. n may be
// negative.
std::string ADDDAYS(const std::string& d, int n) {
  int dd = 0, m = 0, y = 0;
  bool known = true;
  switch (d.size()) {
    case 6:
      dd = num(d, 1, 2), m = num(d, 3, 2), y = num(year_rule_s(mid(d, 5, 2)), 1, 4);
      break;
    case 8:
      dd = num(d, 1, 2), m = num(d, 3, 2), y = num(d, 5, 4);
      break;
    case 10:
      dd = num(d, 4, 2), m = num(d, 1, 2), y = num(d, 7, 4);
      break;
    default:
      known = false;
  }
  // Such a date is not shifted, only rearranged to day, month and two-digit year.
  if (!known || dd < 1 || dd > 31) {
    const std::string ddmm = d.size() == 10 ? mid(d, 4, 2) + left(d, 2) : left(d, 4);
    return ddmm + right(d, 2);
  }
  long day = static_cast<long>(dd) + n;
  // Whole months are taken off one at a time: "310124" plus 30 is day 61, then 30 in February,
  // then 1 in March, giving "010324".
  while (day > month_length(m, y)) {
    day -= month_length(m, y);
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  while (day <= 0) {
    // Going back, the month steps first because the borrowed days are those of the earlier month:
    // 1 March 2024 less 1 is day 0, then 29 February.
    if (--m < 1) {
      m = 12;
      --y;
    }
    day += month_length(m, y);
  }
  // The second remainder keeps the result within 0 to 99 for a negative year.
  return two(static_cast<int>(day)) + two(m) + two((y % 100 + 100) % 100);
}

// The month end is taken after the shift: "150125" plus 30 falls on 14 February and gives
// "280225".
std::string ADDDAYSEOM(const std::string& d, int n) { return MONTHLAST(ADDDAYS(d, n)); }

// --- ranges and fiscal years ---------------------------------------------------------

std::string CLIPRANGE(const std::string& range, const std::string& bound) {
  // The length of bound tells its kind: a year, an end date, a start and end pair, or a record
  // that holds an end date. Any other length leaves the range untouched.
  std::string start, end;
  const size_t len = bound.size();
  if (len == 2) {
    end = "3112" + bound;
  } else if (len == 6) {
    end = bound;
  } else if (len == 12) {
    start = left(bound, 6);
    end = mid(bound, 7, 6);
  } else if (len >= 128) {
    // From 360 characters on, both fields stand two places earlier.
    const long shift = len >= 360 ? 2 : 0;  // a firm status record
    const std::string last = mid(bound, 94 - shift, 6);
    // A day of "00" or blanks gives way to 31 December of the record's year.
    end = left(last, 2) > "00" ? last : "3112" + mid(bound, 24 - shift, 2);
  } else {
    return range;
  }
  std::string first = left(range, 6), second = mid(range, 7, 6);
  const std::string end_key = DATEKEY(end);
  // Keys run from year to day, so they compare in time order where DDMMYY texts would not. A range
  // wholly after the end shrinks to the end date twice.
  if (DATEKEY(first) > end_key) {
    first = second = end;
  } else if (DATEKEY(second) > end_key) {
    second = end;
  }
  if (!start.empty()) {
    const std::string start_key = DATEKEY(start);
    // An empty or zero second date has the key "00000000", so it also counts as before the start
    // and empties the range.
    if (DATEKEY(second) < start_key) {
      first = second = "";
    } else if (DATEKEY(first) < start_key) {
      first = start;
    }
  }
  // Empty, blank and zero dates all sort at or below this text and become six blanks.
  if (first <= "000000") first = space(6);
  if (second <= "000000") second = space(6);
  return first + second;
}

// fy holds the first and last day of the fiscal year as two DDMMYY dates. A day later in the
// calendar than the last one takes the first year: with "010724300625", "1509" gives "150924" and
// "1503" gives "150325".
std::string FISCALDATE(const std::string& ddmm, const std::string& fy) {
  const std::string mmdd = mid(ddmm, 3, 2) + left(ddmm, 2);
  const std::string last_mmdd = mid(fy, 9, 2) + mid(fy, 7, 2);
  return left(ddmm, 4) + (mmdd > last_mmdd ? mid(fy, 5, 2) : mid(fy, 11, 2));
}

std::string FISCALKEY(const std::string& ddmm, const std::string& fy) { return DATEKEY(FISCALDATE(ddmm, fy)); }

// --- conversions ----------------------------------------------------------------------

std::string TIMESTAMP() {
  const std::string date = platform::bios::date_text();  // MM-DD-YYYY
  const std::string time = platform::bios::time_text();  // HH:MM:SS
  // The date text is month first, so its parts are reordered to DDMMYYHHMMSS.
  return mid(date, 4, 2) + left(date, 2) + mid(date, 9, 2) + left(time, 2) + mid(time, 4, 2) + mid(time, 7, 2);
}

// Expects DDMMYYYY and drops the century; a blank or zero date gives blanks.
std::string DATE6(const std::string& d) { return val(d) > 0 ? left(d, 4) + mid(d, 7, 2) : space(6); }

// Year "50" becomes 1950 here, while DATEKEY reads the same six characters as 2050.
std::string DATE8(const std::string& d) { return d <= "000000" ? space(8) : left(d, 4) + year_rule_t(mid(d, 5, 2)); }

std::string BIRTHDATE8(const std::string& d) {
  if (val(d) == 0) return space(8);
  std::string r = DATE8(d);
  if (blank(r)) return r;
  // A birth date of today or later is moved to the 1900s: "010149" first becomes 2049, then 1949
  // while that day is still ahead.
  if (DATEKEY(r) >= DATEKEY(platform::bios::date_text())) r = left(r, 4) + "19" + right(r, 2);
  return r;
}

// Empty and blank years sort below "00".
std::string YEAR4(const std::string& yy) { return yy < "00" ? space(4) : year_rule_t(yy); }

// Exchanging the outer pairs works both ways, DDMMYY to YYMMDD and back. MMYY is given day 01
// first.
std::string SWAPYD(const std::string& d) {
  const std::string s = d.size() == 4 ? "01" + d : d;
  return right(s, 2) + mid(s, 3, 2) + left(s, 2);
}

// Gives YYYYMMDD for comparing as text. Zero or blank dates get the lowest key and those beginning
// with "99" the highest, whatever their length; otherwise the length selects the layout, and MMYY
// counts as the first of the month.
std::string DATEKEY(const std::string& d) {
  if (val(d) == 0) return "00000000";
  if (left(d, 2) == "99") return "99999999";
  switch (d.size()) {
    case 6:
      return year_rule_s(mid(d, 5, 2)) + mid(d, 3, 2) + left(d, 2);
    case 8:
      return mid(d, 5, 4) + mid(d, 3, 2) + left(d, 2);
    case 10:
      return mid(d, 7, 4) + left(d, 2) + mid(d, 4, 2);
    case 4:
      return year_rule_s(mid(d, 3, 2)) + left(d, 2) + "01";
    default:
      return "00000000";
  }
}

// Takes YYMM or YYMMDD: "2503" becomes "250301", then "010325", then "20250301".
std::string YMKEY(const std::string& s) { return DATEKEY(SWAPYD(s.size() == 4 ? s + "01" : s)); }

// --- dates for printing -------------------------------------------------------------------

namespace {

// Day (or month) first field: valid when its value is 1 to 31.
bool valid_first(std::string_view f) {
  double v = val(f);
  return v >= 1 && v <= 31;
}

// A blank in place of the zero keeps the width, so the separators stay where DOTDATE and DOTDATE10
// expect them.
std::string blank_leading_zero(std::string f) {
  if (!f.empty() && f[0] == '0') f[0] = ' ';
  return f;
}

}  // namespace

// MMYY gives five characters, every other case eight. A date that cannot be shown gives blanks of
// that same width.
std::string SHOWDATE(const std::string& d) {
  std::string f, m, y;
  switch (d.size()) {
    case 4:
      if (!valid_first(left(d, 2))) return space(5);
      return blank_leading_zero(left(d, 2)) + "/" + mid(d, 3, 2);
    case 6:
    case 8:
      f = left(d, 2), m = mid(d, 3, 2), y = d.size() == 6 ? mid(d, 5, 2) : mid(d, 7, 2);
      break;
    case 10:
      f = mid(d, 4, 2), m = left(d, 2), y = mid(d, 9, 2);
      break;
    default:
      return space(8);
  }
  if (!valid_first(f)) return space(8);
  return blank_leading_zero(f) + "/" + m + "/" + y;
}

// Has no MMYY form, unlike SHOWDATE. A six-character date gets its century from year_rule_s, so
// year "50" shows as 2050.
std::string SHOWDATE10(const std::string& d) {
  std::string f, m, y;
  switch (d.size()) {
    case 6:
      f = left(d, 2), m = mid(d, 3, 2), y = year_rule_s(mid(d, 5, 2));
      break;
    case 8:
      f = left(d, 2), m = mid(d, 3, 2), y = mid(d, 5, 4);
      break;
    case 10:
      f = mid(d, 4, 2), m = left(d, 2), y = mid(d, 7, 4);
      break;
    default:
      return space(10);
  }
  if (!valid_first(f)) return space(10);
  return blank_leading_zero(f) + "/" + m + "/" + y;
}

std::string DOTDATE(const std::string& d) {
  std::string s = SHOWDATE(d);
  // An all-blank result must leave here, or points would be written into it.
  if (blank(s)) return s;
  mid_assign(s, 3, ".");
  // The five-character month form has no second separator.
  if (s.size() == 8) mid_assign(s, 6, ".");
  return s;
}

std::string DOTDATE10(const std::string& d) {
  std::string s = SHOWDATE10(d);
  if (blank(s)) return s;
  mid_assign(s, 3, ".");
  mid_assign(s, 6, ".");
  return s;
}

std::string MONTHNAME(const std::string& s) {
  static const std::string kNames =
      "GENNAIO  FEBBRAIO MARZO    APRILE   MAGGIO   GIUGNO   "
      "LUGLIO   AGOSTO   SETTEMBREOTTOBRE  NOVEMBRE DICEMBRE "
      "D.ANNUALEACCONTO  ";
  int slot = 0;
  const double v = val(s);
  // A fraction such as "1.5" matches no month and gives an empty text.
  if (v >= 1 && v <= 12 && v == std::floor(v))
    slot = static_cast<int>(v);
  else if (s == "DA")
    slot = 13;
  else if (s == "AC")
    slot = 14;
  if (slot == 0) return "";
  // Each name fills nine places, so slot 5 starts at place 37.
  return rtrim(mid(kNames, (slot - 1) * 9L + 1, 9));
}

}  // namespace vardo
