// WTKTRANS: the table-driven writer of fixed-layout transfer records. The
// periodic VAT program links it but never calls it (its transfer step is not
// enabled).
//
// The layout table MUTABTR (suite folder, text), loaded at the first call:
//   "File Sequ..." + "CRLF" + the record length   opens a file's layout
//   "Nome File" + the name                        the file's name
//   "|name|type|position|length|"                 a field: type "A" text, "N" number;
//                                                 the key field is "CHIAVE"
// At most 5 files of 50 fields.
//
// WTKTRANS(file, field, value):
//   file and field   the value into the field of the file's current record
//                    (numbers right-aligned and zero-filled, texts left-aligned
//                    and cut; a field over text already there is reported for
//                    2 seconds and written)
//   file, no field   the current record written to file + ".USE" (work
//                    folder), over the record with the same key or at the
//                    end; then a blank record. Value "*": the current record
//                    is blanked, nothing written.
//   "@"              every .USE file sorted by key through a ".WKA" copy;
//                    no call may follow
// SE 0, or 201-210 with "*MUTABTR " + the reason shown and left in MSG.
// The table and the records are program-lifetime state.
#pragma once
#include <string>

namespace vardo {

void WTKTRANS(std::string& file, std::string& field, std::string& value);

}  // namespace vardo
