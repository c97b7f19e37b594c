// The bound-book exits of the print manager's forms. The journal book and the
// VAT registers are printed on numbered bound paper: each print continues
// where the last one stopped (date, page, line, carry-forwards), stays in one
// fiscal year and, for the registers, in the firm's VAT periods.
//
// Columns of the book forms' parameter text MS(7): 1-6 start DDMMYY, 7-12
// lower bound YYMMDD, 16-21 end, 22-27 upper bound, 38 page (5 digits) +
// "%v", 46 line + "%w", 54 first carry-forward (12 digits) + "%x", 69 second
// carry-forward, 100 "N" for an end that is not a month's last day, the
// reprint date 12 after "%y", and in the last 8 characters (trailing blanks
// removed) "+" (reprint allowed), the firm kind digit, the VAT period kind,
// a digit and the period MMYY.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp). The dates
// kept by R7004, the year R7005 last warned about and R7007's period length
// belong to one form: they start afresh at every reinitialisation of the
// interpreter and at every program start.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R6001, when the form has just been shown: MS(81)/MS(82) the start and end,
// MS(80) the start's key, MS(83) the period code, MS(84) the day before the
// period's start, MS(85)/MS(86) the keys of the bounds; MI(463) 0, MI(464)
// reprint allowed, MI(465) a fiscal firm kind ("2367"), MI(466) the fourth
// of the last 8 characters above "0".
void R6001(MapInts& MI, MapTexts& MS);

// R5009, when the form has just been shown, after R5001: the reprint date
// MS(103) (field 9 skipped without one); for a one-day print without a
// partial-reprint start, the journal (channel 1, read only) is searched for
// the day's first unprinted row, whose position goes to columns 77-82 with
// rows "1" at 84.
void R5009(MapInts& MI, MapTexts& MS);

// R7002, page and journal order (fields 1-6 of the book form).
void R7002(MapInts& MI, MapTexts& MS);

// R7004, the start (field 1) and end (field 2) of the book: the gap check,
// reprints, the default first period of a book never printed, the VAT
// period of the end; Esc on a changed date puts the kept date back and
// restarts the form. Runs R7005 for field 2.
void R7004(MapInts& MI, MapTexts& MS);

// R7005, the other fields of the book (2-12): end of month, year of the
// sheets, page and line, carry-forwards, partial reprint, print date and
// currency.
void R7005(MapInts& MI, MapTexts& MS);

// R7007, the start of a register against the VAT period, and the option box.
void R7007(MapInts& MI, MapTexts& MS);

}  // namespace vardo
