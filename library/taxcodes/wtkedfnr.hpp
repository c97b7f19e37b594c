// WTKEDFNR: the VAT-register suffix. WFIELD in: a VAT register code; out:
// "/" + the register letter. The register number is the last character of a
// code that begins with "C", "F", "N" or "R", the first of one that ends with
// "N", "P" or "S", else 1; a number outside 1-5 counts as 1; the letter is its
// place in "ABCDE".
#pragma once

namespace vardo {

void WTKEDFNR();

}  // namespace vardo
