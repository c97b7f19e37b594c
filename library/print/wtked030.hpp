// WTKED030: the spool stem of a print, from the report table VARDOLST.
//
// VARDOLST (text lines in the suite folder) gives each print its code in
// columns 55-58 and its name in 44-54; column 43 "·" marks the line whose name
// the spooler takes; the line with code 3999 ends the table. The stem is the
// compact key (STC, 11 characters) of that name.
//
// In:  WFIELD = the print code (4 digits), WMODE = -1 in a mass print, else 0.
// Out: WFIELD = the stem or "" (outside a mass print a stem beginning "PART"
//      becomes "PARS"); SE 0, 120 the print is not in the table, or 121 the
//      spooler record "$0001" is missing from CA 81-85.
#pragma once

namespace vardo {

void WTKED030();

}  // namespace vardo
