// VDORAT: the compressed copy of a firm archive ("archivio compresso"): the
// general archive and the journal of one firm and year written one after
// the other into one binary file of 128-byte records, empty and foreign
// records left out, the header checked against the firm and year.
#pragma once

namespace vardo {

// Cells in: WPATH the firm folder ("C:RSE00001\"), WFIELD the year "yy",
// WMASK the firm code, WKEY an explicit output name ("" for "RA" + code +
// "." + yy + "T"), P4 the output's folder prefix, WMODE:
//    2 strict (any anomaly stops the copy), then as 0
//    0 archive and journal          1 as 0, header record 2 column 2 CHR(255)
//   -1 the header records only     -2 as -1 with the closing marks ("+" at
//   -3 as -2 with "-"                 record 2 column 119), below -3 as -2
//                                     without that mark
// (a negative mode with an explicit output name counts as 0). A journal of
// the 80-byte layout is enlarged first (VDOINC).
// Out: SE 0, or 99 / 107 / 108 with the message of the outcome (codes 100-105,
// "*Archivio con grave anomalia. Err=" + sub-code + "-" + record); the output
// exists only on success or when the user accepted a flawed copy (message
// 1171, any key but F5 and Esc). Channels 1, 2 and 4 are closed.
void VDORAT();

}  // namespace vardo
