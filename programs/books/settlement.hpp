// The statutory books' copy of the VAT settlement page: the rows of the book
// go into the recap tables (programs/vat/recap), and the end of the book
// prints the short recap and settlement; the normal end of the run then
// stores its two movement totals in the firm record.
#pragma once
#include <string>

#include "programs/vat/recap.hpp"

namespace vardo::vat {

// The statutory books' row accumulation: the journal row image and its causal
// code (13 characters, as the row processing adjusted it).
void books_accumulate(const std::string& row, const std::string& causal);

// The statutory books' short settlement page, at the end of the book.
void books_settlement();

// True when the book's settlement page was printed; its totals in
// `debit` and `credit`.
bool books_settled(double& debit, double& credit);

}  // namespace vardo::vat
