// QFS$ and QFSWRITE: one field of the sibling registry program's archive
// GOLMAARC, read or written back by a compact key.
//
// Keys (the first argument of both):
//   ""        close the archive (and forget its tables)
//   14 chars  open: the archive (12 characters) + the file number (2 digits,
//             "00" = the next free one); returns ""
//   30 chars  open as above, then look up with the 16 characters that follow
//   16 chars  look up: firm code (6) + type (2) + record within the type (3)
//             + column (3) + length (2)
// The archive part of QFS: trailing blanks removed; a text beginning "\GOLMA"
// is a folder (completed with "\" and "GOLMAARC."); "GOLMAARC" is
// "\GOLMA\GOLMAARC."; any other name lies in "\GOLMA\". Of QFSWRITE: a file
// name in "\GOLMA\", empty = "GOLMAARC".
//
// Both keep the archive open between calls (each on its own channel) and
// index it once: the firm list and the layout of the archive become a type
// table (200 bytes: at bytes 2t + 1 and 2t + 2 the records of all types up to
// t, 16-bit; at 199-200 the records per firm) and a firm table (6 characters
// a position). For the standard archive the tables are kept in QFIX1 (type
// table) and QFIX2 (firm table), which outlive a program switch, and taken
// from there by the next program instead of scanning again.
//
// Results: SE 0, or the error number, and then the result is "":
//   53  archive missing or empty (silent)
//   55  file number already open: taken as the archive, the call goes on
//   210 firm not in the registry (silent)
//   211 the record read does not match the key: "*Errore di lettura GOLMA ..."
//   212 invalid key: "*Stringa di ricerca non valida" ("*QFSWRITE: ..." for the writer)
//   any other: "*Archivio GOLMA non disponibile (err." + number + ")"
// Messages go to the message line for a second (a key ends the pause).
#pragma once
#include <string>

namespace vardo {

// The field, trailing blanks removed.
std::string QFS(const std::string& key);
// With a look-up key and a non-empty value, the field takes the value
// left-aligned in its length (blank-filled or cut) and the record is written
// back; a length of 0 or an empty value writes nothing.
void QFSWRITE(const std::string& key, const std::string& value);

}  // namespace vardo
