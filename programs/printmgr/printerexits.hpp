// The printer exits of the print manager's entry forms (group 7, run after a
// field was edited; a result MI(40) above 2 edits the field again): a letter
// that governs the next two fields, the printer port, the form model's year
// and month, and an option that opens two further fields.
//
// Every exit takes the interpreter's control arrays (wtked63.hpp).
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R7003: a letter in "LMNU" opens fields 2 and 3, any other skips them; the
// value before editing is forgotten. On maps above 2501, "T" turns a "C" at
// column 10 of MS(7) into "N", and character 19 of WSKEY becomes "T" for a
// letter up to "C" or "F", "S" for any other.
void R7003(MapInts& MI, MapTexts& MS);

// R7010: a printer letter not in "AEFVWX" forces "S" at column 24 and "C"
// at column 62 of MS(7) (painted at fields 4 and 6); a change shows "*Dati
// incompatibili con la stampante cambiati" and refuses. R7014 runs always.
void R7010(MapInts& MI, MapTexts& MS);

// R7023: laser printing on a form-module field (character class 3: "7" module
// 1, "8" module 2, "9" both) or on a destination field (R7014 runs first):
// laser needs CA 34 "S" and a file in VARDOLAS ("*Stampa laser grafica non
// abilitata", "*Stampa laser non installata (disco 3)"); the other side (the
// destination letter, or the module value) is brought into line: "L" with
// "789", the viewer "V" with "5"; a module's notice then refuses once.
void R7023(MapInts& MI, MapTexts& MS);

// R7012: printer "9" is stored as "1" silently; ports 1-3 that are not ready
// give "*Stampante n non disponibile" (port 1 only a warning, "-Attenzione:
// Stampante 1 non disponibile", that a second Enter accepts).
void R7012(MapInts& MI, MapTexts& MS);

// R7024: a parameter text starting with a year before 2000 needs the form
// model table "MUTABTR." + yy ("*Modello non più stampabile a questa data",
// not after F5 or Esc); on field 2 a month outside 01-12 is "*Mese non
// valido". Either refuses the field.
void R7024(MapInts& MI, MapTexts& MS);

// R7025: "S" opens the two fields after this one, any other value skips them;
// the row five below the field is repainted from column 64 to 76, 15 on 0 or
// 8 on 7, for the characters "0" to "_" only.
void R7025(MapInts& MI, MapTexts& MS);

}  // namespace vardo
