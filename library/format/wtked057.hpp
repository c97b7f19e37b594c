// WTKED057: rewrites the accented letters of the line buffer WLINE for output.
//
// Settings, fixed on the first call of a program from FLDAUX: Latin-1 mode
// when FLDAUX is negative; line limit |FLDAUX| (80 when 0).
// - Latin-1 mode: the code page 437 forms of à è ì ò ù é become their Latin-1
//   forms.
// - Otherwise each becomes its plain vowel followed by an apostrophe (taking
//   the place of a following blank; a blank is added after it while the line
//   is shorter than the limit).
// - A degree sign becomes "." after a digit, otherwise a blank (dropping a
//   blank that follows it).
// A line longer than the limit afterwards gets a CR LF after its rightmost
// blank, digit or punctuation at or before the limit (at the limit when it has
// none there).
#pragma once

namespace vardo {

void WTKED057();

}  // namespace vardo
