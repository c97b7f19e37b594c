// FIRMHEAD: the firm heading of the entry forms, from the firm status record
// copy in WROW.
//
// WSKEY (139 characters):
//     1-6   firm code (status 1-6)      7-17  fiscal code (status 187-197)
//    18-57  name                       58-97  address
//    98-137 town                      138-139 province
// The name field (status 110-181) is split at its "/": the text before the
// first "/" (up to 39 characters when there is none) is the name, the text up
// to the second "/" the address, the rest the town. A town that begins with a
// postal code (5 digits, the third "0" or "1") whose province is known loses
// the characters before its first letter, and a final " " + province; the
// province goes to 138-139.
#pragma once

namespace vardo {

void FIRMHEAD();

}  // namespace vardo
