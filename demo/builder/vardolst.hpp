// The report table VARDOLST from its readable source (tables/*.lst).
//
//   @target C:\VARDO\VARDOLST
//   section "----- text -----"   a separator record ("'" + text); sections
//                                follow one another in the file
//   print code=3101 name=BOLLATO class=B flag=36 keep=R avail=" " text="..."
//         [tag="NUOVO!"] [spool=·]
//                                one menu entry (tag: 6 characters ending "!")
//   template "..."               its parameter template (columns 64 on)
//   read WHERE LEN READER WHAT   one read of a print program or of the print
//                                manager, checked against the template
//   again code=2101              the print of that code written in an earlier
//                                section, repeated in this one (line and
//                                template as they stand there)
//   end code=3999 name=...        the closing line
// WHERE is "+k" (a fixed offset from P21, 0-based), "+k %m" (the field that
// marker %m names starts there), "%c-k", "%r-2", "%q-2" (the density letter
// and the page length read k before the marker) or "%n+3" (the destination
// letter, written "%n," + letter + "%s").
//
// Each record is padded to 220 characters + CR LF; the builder refuses a
// longer line, a character outside code page 437, a code written twice (other
// than by "again", once in a later section), a template
// longer than 156 characters (the menu re-reads 219 columns of a record),
// holding "$" or a "%" that is no marker, and a read that does not fall where
// the template has it.
#pragma once
#include <string>

namespace vardo::demo {

// The table's bytes; BuildError for anything the builder refuses.
std::string build_report_table(const std::string& text, const std::string& where, std::string* target = nullptr);

}  // namespace vardo::demo
