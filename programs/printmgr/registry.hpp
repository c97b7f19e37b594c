// The registry exits of the stamp-duty heading form: the fields filled from
// the sibling registry program's archive GOLMAARC (read through QFS on
// channel 4) and the corrected values written back (through QFSWRITE on
// channel 5).
//
// Every exit takes the interpreter's control arrays (wtked63.hpp). A field's
// registry key is the firm code MS(90) + the record of its "D" statement
// (MI(178) in 2 digits, MI(179) in 3) + its start MI(180) in 3 digits + its
// length MI(181) in 2: type, record, column and length of the value in the
// firm's registry records. It is kept in MS(90 + field).
//
// The once-per-run probes (the reader, then the writer) and the values shown
// start afresh at every run of the interpreter; both archives are closed when
// the run ends, so that channels 4 and 5 are free again.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R3006, group 3 (MI(19) := 2): the registry value of field f = MI(52).
//   Once per run the firm's first registry record is read; a failure (SE not 0)
//   refuses the registry: MI(490) := -1, and the notice is shown on field 1.
//   MS(90 + f) already holding a text (the firm heading of R0001 on fields 1-4,
//   the fiscal code on 11), or the registry refused: MS(1) := that text (a key
//   built before shows the value it last read or wrote). Otherwise the key is
//   built into MS(90 + f) and MS(1) := the value it reads.
//   Field 8, unless its value is ":" already: MS(1) := ":" and ":" + "Euro"/
//   "Lire" + " " + the share capital under its currency's picture is written,
//   left-aligned in 37, as the firm's record 16, columns 25-61.
//   Field 10 with an empty value: MS(1) := the fiscal code MS(101).
void R3006(MapInts& MI, MapTexts& MS);

// R4001, group 4, in phase 13 while the registry is not refused (MI(19) := 3):
//   once per run the writer is opened on the firm's registry records (a failure
//   refuses the registry); a changed value MS(1) is written under the field's
//   key MS(90 + f) (a failure refuses it too); a refusal shows the notice.
void R4001(MapInts& MI, MapTexts& MS);

}  // namespace vardo
