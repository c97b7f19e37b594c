// FNTAE: the lookup function over the document class table VARDOTAE.
//
// VARDOTAE holds random 122-byte class records; the record count is the file
// length / 122, rounded, and records 1 to count - 1 are the classes (the last
// one closes the table). Record r:
//    1-2   the class code ("01"-"05", "11"-"15", "21"-"25", "31"-"35")
//    3-59  the class text: its columns 19-46 the printed description, 47-48
//          the summary slot, 57 a digit when the class has a VAT slot too
//   51     the group letter shared by the records of one causal kind
//   59-120 two-character VAT rate codes from column 59 in steps of 2; a pair
//          below "00" ends the list
#pragma once
#include <string>

namespace vardo::cflist {

// FNTAE(x):
//   "#" + n   opens the table on channel n; SE non-zero when it cannot
//   ""        closes it; returns ""
//   2 chars   class r: the class text (columns 3-59 of record r)
//   4 chars   causal kind (2 digits) + VAT rate code: from record r = the
//             kind on, the first record whose rate pairs hold the code gives
//             its class code; a pair below "00" ends a record's list; a record
//             of another group letter than record r's ends the search ("  ")
// A key outside 1..count - 1 gives "  " for a 4-character key, 57 "?" for any
// other; so does any other length.
std::string FNTAE(const std::string& x);

}  // namespace vardo::cflist
