// WTKED039: one section of a sectioned text file (the suite's notes, such as
// VARDOPR0), handed back a line a call for a print.
//
// The file: a line "@" + number opens the section of that number; the next
// "@" line or the end of the file ends it, and a line whose last character is
// "@" is its last line (without the "@"). "." alone is a page break; a line
// whose trimmed text is a number of one to three digits, not starting with
// "0", in a line shorter than 4 or longer than 70 characters is a page number
// that ends its page.
//
// WTKED039(section, file): call it with the section number first; each call
// leaves the next line in WLINE (page breaks as CHR(12), markers through
// WTKED008 mode 1) and sets section to 0 when that line is the last one or
// there is nothing (more) to read. The caller prints the line and calls again
// while section is not 0. Esc waiting in the keyboard: section 0 and SE 103.
// The file is opened on a free channel at the first call of a program run
// and closed when section becomes 0; a run reads one section (the state is
// reset at every program start). A file that cannot be opened reads as an
// empty section, SE as it was.
#pragma once
#include <string>

namespace vardo {

void WTKED039(int& section, std::string& file);

}  // namespace vardo
