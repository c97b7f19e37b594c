// The document print: the prints 20xx, which the print manager prints itself
// from a text of the suite folder once the report has started.
//
// Print 2000 prints the suite's guide VARDODOC (chapters "Capitolo " + nn,
// paragraphs d.p), the whole of it or the range of its parameter record
// (DOCRANGE); every other 20xx prints the section "@" + nn of VARDOPR0 whose
// number nn is in NEXTPGM (columns 57-58 of the report-table line), up to the
// next "@" line.
//
// Page rules: a "." line ends the page before it and becomes the empty first
// line of the next; a "pag." + n mark ends the page after it and from then on
// the text paginates itself (no counted breaks, no page-number lines);
// otherwise, six lines before the body length a look-ahead of 7 lines breaks
// after the last empty or all-"-" line, or before a chapter heading, else
// after 6 more lines, and a chapter heading past line 40 starts a new page.
// A counted page ends with a page-number line (71 blanks, "pag." and the
// number in 3 places). Lines end in CR alone; a new page begins with a form
// feed. The body length is 59 for the guide, else the page length of the
// record's "%r"/"%q" marker less 6 (60 without one). The update letter's title
// (CHR(169) + "VARDO" ... "ettera di aggiornamento") numbers its pages from 1.
//
// Works on CA/P21/P22, the chosen line and the destination flags of the run
// (printrun.hpp); state in WK1-WK11 (cleared at its start). WK1 is 1 inside
// the wanted VARDOPR0 section and -1 once a line was printed.
//
// Ends the run's hand-over itself: NEXTPGM := CALLPGM and CALLPGM := 3 with
// the end message in MSG, or, for a preview, PRTCODE -code - 10000 (the print
// manager then shows VARDOPRT.LST). SE 102 with a "*" message when the text
// is missing, nothing was printed or the printer failed. The request letter
// (firm status position 241) is lowered, and after the update letter (section
// 10) CA positions 1 and 31 become "+" and "-" with VARDOPAR written, only once
// the last line was accepted. Channels 3 and 10 are closed.
#pragma once

namespace vardo {

void DOCPRINT();

}  // namespace vardo
