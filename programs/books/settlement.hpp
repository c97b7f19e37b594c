// The VAT settlement page: the rate lines of the VAT codes, the accumulation
// of the VAT rows into the recap tables, and the statutory books' short
// settlement page.
//
// Until the recap tables land: the rate line holds the code and blanks, the
// accumulation and the short page do nothing.
#pragma once
#include <string>

namespace vardo::vat {

// Fills `rateline` (45 characters: 1-2 the code, 3-4 the rate, 5-44 the
// code's text, 45 a flag) for `code` unless it already holds that code; a
// code below "**" leaves it as it is.
void rate_lookup(const std::string& code, std::string& rateline);

// The statutory books' row accumulation: the journal row image and its causal
// code (13 characters).
void books_accumulate(const std::string& row, const std::string& causal);

// The statutory books' short settlement page, at the end of the book.
void books_settlement();

}  // namespace vardo::vat
