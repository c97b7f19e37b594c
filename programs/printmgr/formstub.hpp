// The entry-form services that the print manager calls and that come with
// the map file's modules: the map lookup (DMAP), the form step (the map file
// VARDOMAP on channel 3 and the map interpreter WTKED62) and the notes-file
// extensions (VDONIV). A hook whose module is not in yet is a stand-in; the
// module replaces it by pointing the hook at its procedure. Tests may point a
// hook at their own procedure and put it back.
#pragma once
#include <string>

namespace vardo::formstub {

// DMAP(code): -1 when the map index lists a map of the 4-character code, else
// 0.
using MapLookup = int (*)(const std::string& code);
extern MapLookup map_lookup;

// The form step of the parameter step for print `code` (the code of its
// parameter record): opens DATADIR + "VARDOMAP" for reading on channel 3
// (buffer 2048), calls the interpreter with channel 3 and map -code, closes
// channel 3. The form edits the parameter text through its exits (CA, P21,
// P22, CA position 1 "*" when it changed); SE and KEY as the interpreter
// leaves them (101 accepted, 102 refused, 103 abandoned); a form left with Esc
// whose exits gave no status counts as abandoned (103).
using FormStep = void (*)(int code);
extern FormStep form_step;

// VDONIV: the firm's notes and inventory text files get the year extension.
using NotesFiles = void (*)();
extern NotesFiles notes_files;

}  // namespace vardo::formstub
