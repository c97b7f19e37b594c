#include "programs/books/settlement.hpp"

#include "library/core/basic.hpp"

namespace vardo::vat {

void rate_lookup(const std::string& code, std::string& rateline) {
  if (code < "**") return;
  if (left(rateline, 2) == code && rateline.size() == 45) return;
  rateline = pad(code, 45);
}

void books_accumulate(const std::string& row, const std::string& causal) {
  (void)row;
  (void)causal;
}

void books_settlement() {}

}  // namespace vardo::vat
