// VDOICR: the prior-year credit record of another year's general archive.
//
// The record is ARCOG record 3, columns 99-112: the year yy of the credit
// (31 December of that year) and the amount (12 characters), which are the
// firm status positions 337-350.
//
// Input WFIELD: a year yy (2 characters) to read, or yy + 12 amount
// characters to write. The current credit year is FIRM(1) 337-338; a year
// equal to it, or later than it while FIRMDIR is a current-years folder
// ("RSE"), has nothing to do. Otherwise the archive is
//   earlier year: the past-years folder ("RSP"), extension = the year before
//                 the current extension (in a past-years folder) or before
//                 FIRM(1) 90-91 (16-17 when 86-87 are "00") in a current one;
//   later year:   the next year's extension in the past-years folder, or the
//                 current-years folder's ARCOG when that file is missing.
// It is opened shared (an empty file counts as missing) and closed again.
//
// Output: read: WFIELD = yy + amount of that archive's record when its year
// is the one asked for, else ""; write: the record is rewritten with WFIELD
// when its year is the one given (WFIELD is kept), else WFIELD = "". WPATH =
// the archive's name. With nothing to do, or when the archive does not open,
// WFIELD and WPATH are "" (SE keeps the open's code). Years compare with
// "99" (1999) before "00" (2000).
#pragma once

namespace vardo {

void VDOICR();

}  // namespace vardo
