// WTKED146: export of a report to a CSV file for the spreadsheet.
//
// Each report that can go to the spreadsheet has a block in the definition
// file VARDOEXC (a text file of the current folder):
//   header line   "@" + print name (8) + " " + form code (2) in columns 1-12,
//                 column 13 "t" = trace, 14 the replacement of minus signs
//                 before numbers, 15 that of "_" runs after text ("-" = none),
//                 64-75 three deletion rules (two-digit column, two-digit count)
//   definitions   up to 50 lines: pairs of a pattern line that recognises a kind
//                 of report line and the template line that rearranges it, and
//                 a column layout line beginning "|"
// The control line "çç" + CHR(12) + k + "çç" (k = CHR(29) with minus-sign
// conversion, CHR(30) without) starts the export and reads the block; every
// later line is matched against the patterns and rewritten through the first
// template that fits. The line beginning "çççç" ends the export: the whole
// output file is then cut into columns with the layout's separator (";", TAB
// for "|", a blank for "á"), and a cell that holds the separator or a '"' is
// quoted, with inner quotes doubled (";" and TAB only).
//
// Characters are code page 437 bytes throughout; the file is code page 437.
#pragma once
#include <string>

namespace vardo {

// Rewrites `line` in place. Reads P4, WOUT (form code; from character 5 the
// output file name); on refusal SE := 102 and WMASK := the refusal text; at the
// end WSKEY := the numeric-column list ("A,C," ...; "1" first when the form
// code began with "1"). A final rewrite that fails throws (the run-time
// error), with `line` already converted; the next call then only tries the
// rewrite again and leaves its line alone, so that a retry of the same line
// does not convert it twice.
void WTKED146(std::string& line);

}  // namespace vardo
