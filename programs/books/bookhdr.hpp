// The book's page headings, the month totals and the amount pictures.
#pragma once

namespace vardo::books {

// The heading lines 0-7 of the book (frame().HDR, 129 characters each) from
// the firm status, the regime (an ordinary firm with "A"-"F" at 236 of the
// first element gets the titles of regimes 1-6; REGIME itself is never
// changed), the layout, the year prefix and INORDER.
void BOOKHDR();

// The page hook of the page-break writer: in journal layout the carried
// totals go into heading line 7 before every page's headings.
void book_page();

// Closes the running month: dashes and the totals line when a line was
// printed in it (SE above 101 stops), register totals back to 0, the row's
// month (JRREC 17-18) running, the next line on a new page.
void MONTHTOT();

// WFIELD (digits: Lire, or Euro cents) under the picture of WMASK's length
// (a "-" at its end asks for a sign place) into WOUT.
void AMTFMT();

}  // namespace vardo::books
