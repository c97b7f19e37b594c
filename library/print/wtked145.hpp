// WTKED145: the spool writer, the print driver's filter for spool files.
//
// A spool file is what the print spooler collects: LF line ends, a header of
// two lines and a page marker after every page.
//   line 1  "@S&SSH IM lp1    FN01  01 9 31.12.2015-00:00 NONE" (columns 18-21
//           the print code when the page length is not 66), "STANDARD" in
//           columns 78-85, print code + sequence + "." + YYYYMMDDhhmm in
//           columns 94-113, the page count right-aligned in 121-125, LF
//   line 2  "@T #000001_" + page length (3 digits) + LF
//   pages   the report text; each form feed becomes the LF the page still
//           lacks and the marker "@T #" + page number (6 digits) + "_" +
//           page length + LF; the header's page count follows the pages
// After 200 pages (500 when pages are shorter than 66 lines) the file is
// closed, delivered (WTKED035) and followed by the next part of the name.
//
// The writer's counters and its file last for the program run; an empty line
// with WSKEY beginning "@" starts afresh. While no file is known the folder
// and the name (the last 12 characters) are taken from WSKEY and the
// mass-print flag from WMODE.
#pragma once
#include <string>

namespace vardo {

// Rewrites `line` in place (what is left is written to channel 10 by the driver).
void WTKED145(std::string& line);

// The two header lines of a new spool file (141 bytes).
std::string spool_header(const std::string& print_code, const std::string& sequence,
                         const std::string& page_length);

}  // namespace vardo
