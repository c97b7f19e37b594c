// The functions menu "Visualizzazioni e funzioni p.nota" over the journal
// page, and the option and write-back routines it uses.
//
// JEMENU carries out some entries itself (the Lire+Euro registration option,
// the invoice-check switch, the search form) and hands the others back as a
// key code: an entry's code is its screen row + 21 (24-32 with the message
// line on row 1). Firm status positions (FIRM(1)): 352 invoice check (" "
// active, "*" off), 353 a digit set to "9" by JELEOPT, 354 dotted amounts
// (" " active), 363 the Lire+Euro option ("E", "L", "N", "S", a counting
// digit or blank; CA position 238 is the installation's default), 254-255
// the archive change counter (two packed bytes), 335 a save mark.
#pragma once

namespace vardo {

// In: MSGROW, MSGCOL, MSGLEN, FIRMX2, PAGEROW, WMODE (3-11: the screen row
// of the entry to start on). Out: KEY the code chosen, or 5 / 11 after F5 /
// Esc; WMODE 0, WK1-WK5 0; FLDROW, FLDCOL, FLDLEN as on entry.
void JEMENU();
// The Lire+Euro registration option, edited at row 15, column 76.
void JELEOPT();
// The first uses of the amount window: the notice on the first two, the
// option "S" from the third.
void JELECOUNT();
// With a causal entry in WPATH whose settlement kind (17) is "1" or "7", the
// firm's VAT caches FIRMDIR + "VARDOFC*" + YEAREXT are deleted.
void JEVATPURGE();
// Archives on disk only (FIRMDISK 0): the firm status back into header
// records 1 and 2 of the general archive, then JEREOPEN.
void JEHDRSAVE();
// The change counted once (JECHGCNT while AUX3 is 0), then the general
// archive and the journal opened again on channels 2 and 1.
void JEREOPEN();
// Header record 3: the change counter (16-17) up by one and the save mark
// (97) cleared, in the firm status too (254-255, 335); AUX3 -1.
void JECHGCNT();

}  // namespace vardo
