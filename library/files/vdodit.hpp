// The keyed texts of VARDODIT.USE: short texts kept under a key of 11 or 16
// characters, in the suite folder (the current folder).
//
// VARDODIT.USE: random access, shared, 64-byte records without a header:
// columns 1-16 the key (an 11-character key padded with 5 blanks), 17 the
// separator the caller gave, 18-62 the text, 63-64 CR LF. The record count is
// the file length / 64 rounded to the nearest whole number. A key is stored
// once: a store over a key replaces its record.
//
// VDODIT(x), by reference:
//   ""                  closes the store
//   11 or 16 characters a lookup: x becomes the text of that key, trailing
//                       blanks removed; an 11-character x is padded to 16 with
//                       blanks first, and keeps that key when it is not found
//   17 and more         a store: x cut or padded to 64 characters, columns
//                       63-64 CR LF, under the key of its first 16 characters
//   any other length    nothing (the store is opened all the same)
// The file is opened (made empty when missing) at the first call of a program
// run with a non-empty x, and stays open until the closing call or the next
// program start. Errors of the file layer reach the caller.
#pragma once
#include <string>

namespace vardo {

void VDODIT(std::string& x);

}  // namespace vardo
