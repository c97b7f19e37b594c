// The firm taken back to the removable medium it came from, or saved to a
// USB memory or diskette, when the journal-entry program returns to the menu.
#pragma once

namespace vardo {

// Acts only with NEXTPGM 0. The medium: a USB memory named by the
// installation (CA position 10 above "c": mode 2) or only by the firm status
// (336: mode -2), present without the firm's archive "RM" + code + "." + yy
// in X:\VARDOARC (±3) or missing while the archive was changed (AUX3: ±4);
// a diskette (A or B named by position 334, else by CA 10) when the journal
// and the archive together pass 1,400,000 bytes (1). The user answers "S",
// "N" or "X" (the USB marking removed) at row 3, column 78.
// On "S": the firm archive is compressed (VDORAT, strict) into the work
// folder's "RA" + code + "." + yy + "R" and handed over to program 7:
// MASSPAR the compressed file, MASSLIST X:\VARDOARC\, JECMD0 the previous
// JECMD, NEXTPGM 7, JECMD -2203 (USB) or -206 (diskette, JEW6 the drive +
// ":"). A compression that fails hands nothing over.
void JEUSBSAVE();

}  // namespace vardo
