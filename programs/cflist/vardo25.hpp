// VARDO25, program 25: the annual list of customers and suppliers of a firm
// ("CLI-FORN"), its criteria text ("CRITERIOECF") and its telematic file.
//
// List kinds (CA at P21 + 0): "L" totals per account, "M" totals per account
// and class with a summary, "N" every document, "C" the criteria text
// VARDOECC, "T" the telematic file only, "U" the telematic file with a
// control list. The start reads the kind, the year (CA 28-29), the
// destination and the declarant, checks the year, starts the report, builds
// the list of firm folders to read (RWV00000, text lines of 30 characters
// read back as 32-byte records) from the firm registers VARDOARC.yy, the
// causal kind table from VARDOTAB and opens the class table VARDOTAE; every
// end goes through the program's own exit, which maps its statuses 200-299
// to their texts (vardo25run.hpp lists the modules).
#pragma once

namespace vardo::cflist {

void VARDO25();

}  // namespace vardo::cflist

namespace vardo {
using cflist::VARDO25;
}  // namespace vardo
