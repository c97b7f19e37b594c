// The entry-form services that the print manager calls and that come with
// the map file's modules: the map lookup (DMAP), the form step (the map file
// VARDOMAP on channel 3 and the map interpreter WTKED62) and the notes-file
// extensions (VDONIV). Until those modules are in, each is a stand-in; the
// modules replace a stand-in by pointing its hook at their procedure.
#pragma once
#include <string>

namespace vardo::formstub {

// DMAP(code): -1 when the map index lists a map of the 4-character code, else
// 0. Stand-in: -1 (every print has its form).
using MapLookup = int (*)(const std::string& code);
extern MapLookup map_lookup;

// The form step of the parameter step for print `code` (the code of its
// parameter record): opens DATADIR + "VARDOMAP" for reading on channel 3
// (buffer 2048), calls the interpreter with channel 3 and map -code, closes
// channel 3. The form edits the parameter text through its exits (CA, P21,
// P22, CA position 1 "*" when it changed); SE and KEY as the interpreter
// leaves them (102 refused, 103 abandoned). Stand-in: SE 0, nothing changed.
using FormStep = void (*)(int code);
extern FormStep form_step;

// VDONIV: the firm's notes and inventory text files get the year extension.
using NotesFiles = void (*)();
extern NotesFiles notes_files;

}  // namespace vardo::formstub
