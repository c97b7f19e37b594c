// DOCRANGE: the range test of the document print of the suite's guide, run on
// every line of the guide, printed or not.
//
// The range comes from the two 10-character fields at P21 and P21 + 11 of the
// print's parameter text, "from" and "to": a field whose first character is
// "P" puts the range in page mode; from its character 5 on a field holds a
// chapter c or a chapter and paragraph c.p (in page mode a page number);
// anything else, blanks included, leaves that end open. The range and the
// current position are 5-character keys, chapter (or page) in 3 digits and
// paragraph in 2: a bare chapter reaches from its paragraph "00" to "99", an
// open range is "00000" to "99999" (pages: to "99900").
//
// The position moves on a "Capitolo " + nn heading (nn + "00"), on a
// paragraph number d.p or dd.p of the current chapter (chapter + p), and in
// page mode after a "pag." + n mark (page n + 1: the mark line itself still
// belongs to page n).
//
// State in the work cells (cleared by the document print before its first
// line): WK5 before the range, WK6 after it (it stays), WK7 range read, WK8
// page mode, WK9 a range was set, WK10 the first line to print was placed,
// WK11 something inside the range was printed.
#pragma once
#include <string>

namespace vardo {

// `line` is the line as it will go out (CR at its end), `count` its line on
// the page. The first line to print, when `preview` is false, gets one CR in
// front for each line of its page before it, so that it keeps its place.
// Without a range every line passes: WK5 and WK6 stay 0.
void DOCRANGE(std::string& line, int count, bool preview);

// The page number of a "pag." mark: "pag." in any case after leading blanks,
// then blanks and 1 to 3 digits (1-999) and nothing else; 0 when the line is
// no mark.
int page_mark(const std::string& line);
// The chapter of a "Capitolo " + nn heading (leading blanks and control
// characters skipped), or -1.
int chapter_heading(const std::string& line);

}  // namespace vardo
