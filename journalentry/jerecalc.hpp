// The account totals of the firm's general archive computed again from the
// journal, and the switch of the currency the firm keeps its accounts in.
//
// Firm status positions read and written (header record 3 of the archive
// keeps them at columns 16-17, 97 and 126-128): 254-255 the change counter,
// 335 the save mark, 364 the conversion mark ("*" asked or to be repeated,
// "@" asks for a conversion), 365 the currency wanted ("E" or "L"), 366 the
// currency the totals are in.
#pragma once

namespace vardo {

// Copies the archive to the backup ARCOG.L (+ the year's digits), runs the
// balance computation (WMODE 100 passed on, any other value as 0) and takes
// every account's totals from ARCOG.BIL in the wanted currency. A failure
// puts the backup back in the archive's place in one step and keeps the
// currency as it was. Out: MSG, SE, channel 2 open on the archive.
void JERECALC();

// Switches the firm to the currency that the VAT operation code cell asks
// for (0 Lire, non-zero Euro) and recomputes; FLDAUX non-zero sets the
// conversion mark. Out: as JERECALC, SE 0, WMODE 0, MSGLEN 48.
void JECURSWAP();

}  // namespace vardo
