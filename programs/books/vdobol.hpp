// VDOBOL: the page and line of every printed journal position of a final
// run, and their transfer into the journal at its end.
//
// page > 0, record mode: after each printed line of a final run, with the
// page and line it was printed on. The first call of the run makes the work
// file RWO + the firm number (18-byte records: position, blank, page in 4,
// line in 5, CR LF), named bare so that it stays in the workstation's work
// folder, on channel 6; a position already recorded adds nothing, so every
// position keeps the page and line of its first printed line. When the file
// cannot be made, nothing is recorded for the rest of the run.
//
// page <= 0, transfer mode (page < 0: register layout), once at the end of
// the run, only when record mode was called: every row of the journal on
// channel 1 of kind "F", state below "D", with a causal from 500 or columns
// 41-42 not blank, up to the last printed position, is marked "A"; those from
// the book start on take the page and line of their work record at 114-122
// (blanks when it has none). The book range, the last printed position
// (24-29) and the fiscal dates are read from the work copy of the firm record
// in WROW. A changed row is rewritten whole. SE on return: 109 partial
// ("*Pag/riga Bollato solo parzialmente su Reg.Iva"), 110 no row in range,
// 111 the work file was missing or out of step (a key is awaited after each
// of these); on success the message shows for 2 seconds and SE is as on
// entry. MSG is always as on entry.
#pragma once

namespace vardo::books {

void VDOBOL(float& page, float& line);

}  // namespace vardo::books
