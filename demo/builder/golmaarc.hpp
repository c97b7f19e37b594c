// Writer of the sibling registry program's archive GOLMAARC (".golma"
// sources): 80-byte records, index records first, then one block of data
// records per firm position.
//
// Source:
//   @target C:\GOLMA\GOLMAARC      where it goes
//   @records 10=1 20=16            records per firm of the data types (10-99)
//   firm 1 000001                  a firm-list entry: position and code as
//                                  written at column 16 ("000001", "000.001")
//   item 2000501440 "ALFA SRL"     a field of the current firm: type (2),
//                                  record (3), column (3), length (2), text
// Records:
//   layout  "X", 9-10 "00", 11-13 its number, from 14 slots of 5 characters:
//           type (2) + number of records of that type (3), for every type from
//           00 to the highest data type, in order (13 slots a record)
//   list    "X", 9-10 "02", 11-13 its number, 14-15 the position (2-byte
//           integer), 16- the code as written
//   data    "D", 3-8 the firm's code (blank for a position without a firm),
//           9-10 type, 11-13 number within the type, the items at their columns
// Types 00-09 other than 00 and 02 have no records. The block of the firm at
// position p starts after the index records and p - 1 blocks.
#pragma once
#include <string>

namespace vardo::demo {

// The archive's bytes for a ".golma" source text; `where` names it in errors.
std::string golma_archive(const std::string& text, const std::string& where);

}  // namespace vardo::demo
