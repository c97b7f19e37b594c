// The accented letters of a text file converted in place.
#pragma once

namespace vardo {

// WTKED058: converts the text file named in WFIELD (a "." is appended to a
// name without one) line by line through WTKED057, each line first cut to
// |FLDAUX| characters (80 when FLDAUX is 0); FLDAUX also sets WTKED057's
// conversion. The lines go to a work copy (the name up to its first "."
// + "WKA"), which then takes the source's place in one rename, so that the
// file is never missing. SE 0 when done.
// On any failure the message line shows "*Errore conversione file " + the
// name (with a beep), MSGLEN covers the rest of the line, the program waits
// 5 seconds (a key ends the wait), the work copy is deleted while the source
// still exists, and the source is left as it was; SE is then the message's
// status.
void WTKED058();

}  // namespace vardo
