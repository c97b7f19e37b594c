// The date library: conversions between the date forms the suite keeps as
// digit texts, month, quarter and VAT-period boundaries, steps by days and
// months, clipping of date ranges and dates laid out for printing.
//
// Forms: DDMMYY (6), DDMMYYYY (8), MMYY and DDMM (4), MM-DD-YYYY (10, the
// system date), YYMMDD / YYMM (year first), YYYYMMDD (the sort key: dates are
// compared only through it), PMMYY (VAT period: P "0" monthly, anything else
// quarterly), DDMMYYDDMMYY (a range). A zero date is "000000" (any text whose
// value is 0); "99" in front means "no end".
//
// Every function returns a text and never fails: invalid input gives blanks,
// zeros or an unchanged text as each function states; every two-digit field
// of a result has a leading zero. The arguments are only read.
#pragma once
#include <string>
#include <string_view>

namespace vardo {

// --- completing a two-digit year ---------------------------------------------
// Three rules, each used by the functions that name it; they differ at 50.
// Rule N (by value): a year below 51 is 20yy, otherwise 19yy.
int year_rule_n(int yy);
// Rule S (text "50" and below): "00" to "50" in text order are 20yy, others 19yy.
std::string year_rule_s(std::string_view yy);
// Rule T (text below "50"): "00" to "49" in text order are 20yy, others 19yy.
std::string year_rule_t(std::string_view yy);

// Gregorian leap years; month lengths (31 for any month but 2, 4, 6, 9 and 11).
bool leap_year(int yyyy);
int month_length(int month, int yyyy);

// --- month, quarter and VAT period --------------------------------------------
// "01" + the period's first month (P "0": the month itself; else the first
// month of its quarter) + YY.
std::string PERIODSTART(const std::string& p);
// MONTHLAST of the period's last month.
std::string PERIODEND(const std::string& p);
// The date (DDMMYY, DDMMYYYY) with day "01"; an MMYY gets "01" in front.
std::string MONTHFIRST(const std::string& d);
// DDMMYY of the last day of the month of d (DDMMYY, DDMMYYYY or MMYY); leap
// year by rule N on the last two year digits.
std::string MONTHLAST(const std::string& d);
// "01" + the first month of d's calendar quarter + YY.
std::string QUARTERFIRST(const std::string& d);
// DDMMYY of the last day of d's calendar quarter; leap year from the year of
// an 8-character date, else by rule N.
std::string QUARTERLAST(const std::string& d);

// --- steps --------------------------------------------------------------------
// The last day of the twelve months that start on d (DDMMYY).
std::string YEARAFTER(const std::string& d);
// The day before / after d (DDMMYY), rule N.
std::string PREVDAY(const std::string& d);
std::string NEXTDAY(const std::string& d);
// The same day of the next month, cut to that month's length (rule N).
std::string NEXTMONTH(const std::string& d);
// d (DDMMYY by rule S, DDMMYYYY or MM-DD-YYYY) plus n days, as DDMMYY. When
// the day is not 1 to 31, d comes back as DDMM + its last two year digits.
std::string ADDDAYS(const std::string& d, int n);
// MONTHLAST of ADDDAYS.
std::string ADDDAYSEOM(const std::string& d, int n);

// --- ranges and fiscal years ------------------------------------------------------
// The range (DDMMYYDDMMYY) clipped to bound, which by its length is a year (2:
// the end 31 December), an end date (6), a range (12) or a firm record (128
// and more: the general archive's first header record, or from 360
// characters a firm status record, in which every position lies 2 further
// left); other lengths leave the range unchanged. A range that starts after
// the end becomes end + end; a range that ends before the start becomes
// blank; a half that is "000000" or below becomes 6 blanks.
std::string CLIPRANGE(const std::string& range, const std::string& bound);
// ddmm + the year it has in the fiscal year fy (DDMMYYDDMMYY): after the
// MMDD of the last day, the first day's year; otherwise the last day's.
std::string FISCALDATE(const std::string& ddmm, const std::string& fy);
// DATEKEY of FISCALDATE.
std::string FISCALKEY(const std::string& ddmm, const std::string& fy);

// --- conversions ----------------------------------------------------------------
// The current date and time as DDMMYYHHMMSS.
std::string TIMESTAMP();
// DDMMYYYY to DDMMYY; 6 blanks when the value of d is not above 0.
std::string DATE6(const std::string& d);
// DDMMYY to DDMMYYYY by rule T; 8 blanks when d is "000000" or below.
std::string DATE8(const std::string& d);
// DATE8, but in the 1900s when that date is today or later; 8 blanks for a zero date.
std::string BIRTHDATE8(const std::string& d);
// A four-digit year by rule T; 4 blanks when yy is below "00".
std::string YEAR4(const std::string& yy);
// Swaps the first and last pairs (DDMMYY <-> YYMMDD); an MMYY gets day "01" first.
std::string SWAPYD(const std::string& d);
// The sort key YYYYMMDD: value 0 gives "00000000", "99" in front "99999999";
// DDMMYY by rule S, DDMMYYYY and MM-DD-YYYY rearranged, MMYY as day 01 by
// rule S; any other length "00000000".
std::string DATEKEY(const std::string& d);
// DATEKEY of a year-first date (YYMMDD, or YYMM as day 01).
std::string YMKEY(const std::string& s);

// --- dates for printing -------------------------------------------------------------
// DD/MM/YY (MMYY: MM/YY) from a 4-, 6-, 8- or 10-character date, a leading
// zero of the first field blanked; blanks of the same width (8, or 5 for an
// MMYY) when the first field is not 1 to 31 or the length is another one.
std::string SHOWDATE(const std::string& d);
// DD/MM/YYYY from a 6- (rule S), 8- or 10-character date; 10 blanks when invalid.
std::string SHOWDATE10(const std::string& d);
// SHOWDATE and SHOWDATE10 with "." in place of "/" (blanks stay blanks).
std::string DOTDATE(const std::string& d);
std::string DOTDATE10(const std::string& d);
// The Italian month name for "01" to "12" (by value), "D.ANNUALE" for "DA",
// "ACCONTO" for "AC", else "".
std::string MONTHNAME(const std::string& s);

}  // namespace vardo
