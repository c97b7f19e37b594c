// VDOWEX: hands a finished report to an office program.
//
// Called by a printing program after the last line of a report that went to a
// file. The destination letter (the first character of the parameter item
// holding "%s" in the print's parameter record at P21/P22 of CA) chooses:
//   W  the word processor: with the free office set (the office folder, CA
//      247-307, contains "OPENOF") on a document that WTKED063 builds from the
//      text file (CA 167-227) and the RTF template; otherwise on the text file
//      itself, named in VARDOWOR.INI for the suite's macro;
//   D, E  the spreadsheet on the CSV file (CA 327-387), named in VARDOEXC.INI;
//      the other office set needs the macro workbook VARDO.XLS (folder CA
//      567-627) and asks first, waiting up to 180 seconds;
//   P  the PDF program (CA 1047-1107) on a document that WTKED063 builds.
// SE on entry is the report's outcome: up to 101 a success, 599 forces the
// spreadsheet, anything else does nothing. The programs are started through
// platform/office.
//
// The INI files are text files in the local folder (CA 967-1027), replaced at
// each hand-over: line 1 the data file (a final ".CSV" written ".xls"), line
// 2, outside data mode and only when CA 388-395 holds a form code, that code
// (the field is then cleared).
#pragma once

namespace vardo {

// Uses CA, P21, P22, SE, P4, WSKEY; leaves SE 0 after a start (or after the
// user declined the spreadsheet's question), the notice in WMASK; a hand-over
// that failed leaves SE 99 and a "*" message in WMASK, shown on the message
// line (without the macro workbook, the archive message that explains it is
// shown instead). WKEY is "@DOC" and WDOCOUT "" afterwards.
void VDOWEX();

}  // namespace vardo
