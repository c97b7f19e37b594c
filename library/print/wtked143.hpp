// WTKED143: the print-to-file filter.
//
// Turns a report line written for a dot-matrix printer into plain text for a
// file: page breaks become a form feed (text and spreadsheet files) or a rule
// of 80 "─" (the preview file), line ends become CR LF, printer control codes
// and escape sequences disappear. The mode comes from the control line
// "çç" + CHR(12) + k + "çç" that the report start sends:
//   k = CHR(27) word processor (form feeds kept as they are, nothing added)
//   k = CHR(28) text file (trailing blanks of each line cut)
//   k = CHR(29), CHR(30) spreadsheet
// and a line beginning "çççç" (the end-of-export mark) or a program start puts
// it back to preview mode.
#pragma once
#include <string>

namespace vardo {

// Rewrites `line` in place. Reads channel 10 only to know whether anything
// has been written to it yet (the first text line is preceded by CR LF).
void WTKED143(std::string& line);

}  // namespace vardo
