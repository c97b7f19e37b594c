// VDORIGIVA: the VAT decoding of one journal row for one currency pass.
//
// From the row's causal (CAUSAL), the firm's regime (REGIME), the firm
// status record given in WROW, the row's VAT register and the tags at the
// start of its description, it tells the pass's taxable amount, VAT and
// non-deductible VAT, and the causal characters by which the balance
// computation posts the row (postings.hpp).
//
// Inputs: JRREC (the row), WROW (223 second VAT account, 229 used-goods
// combination digit, 86-97 fiscal-year field), CAUSAL, REGIME, CODETAB(0).
// The step may change JRREC columns 35-36 (the register becomes "R1" unless
// it is an "R" or "C" register) and 37-46; callers keep their own copy of the
// row and restore it after each pass.
#pragma once
#include <string>

namespace vardo {

struct RowVat {
  double taxable = 0;        // pass amount, net of VAT for a gross amount
  double vat = 0;            // pass VAT, or the VAT split off a gross amount
  double nondeductible = 0;  // part of the VAT that is a cost
  std::string causal_text;   // causal positions 1-11, 8-9 rewritten for "31"/"32"
  char causal_kind = ' ';    // position 1; "8" taken as "5" without a second VAT account
  char document_kind = ' ';  // position 5, changed by "I100" and the used-goods rule
  char vat_mode = ' ';       // position 6
  // Causals 500 and above: 13 characters, 1-2 deductible percentage (blank
  // without "%" at 3), 4-8 debit account, 9-13 credit account; else empty.
  std::string account_text;
  int register_digit = 0;    // value of column 36 after the register rewrite
};

// The CAUSAL entry of causal number n ("" when the table has none).
const std::string& causal_entry(int n);

// pass 0 = the Lire amounts (47-56, 59-67), 1 = the Euro cents (94-103, 104-113).
void VDORIGIVA(int pass, RowVat& out);

// The VAT settlement's reading of a row (VDOIVA), which differs in four places:
//   - a causal kind "8" is taken as "5" when position 223 of WROW is blank,
//     whatever the register;
//   - the legacy account rule of causals 500 and above is not applied;
//   - a gross amount (VAT mode "3") is split only when the register digit is
//     above `ventilation` (the registers up to it are ventilated instead);
//   - an "I" + percentage tag needs a digit at 69 and a non-digit at 71; 70 is
//     not tested.
struct SettlementReading {
  int ventilation = 0;  // number of ventilation registers, 0 = none
};
void VDORIGIVA(int pass, RowVat& out, const SettlementReading& settlement);

// VDORIGIVA in two steps, for a caller that takes both passes of one row:
// decode_row does what does not depend on the pass (the causal and its rules,
// the tags, the register rewrite of JRREC, the default accounts, the
// deductible percentage) and leaves the amounts of `out` at 0; decode_amounts
// then gives a pass's amounts by what decode_row found, reading them from
// JRREC. VDORIGIVA(pass, out) is the two in a row, so a row decoded once and
// priced for both passes gives what two calls of VDORIGIVA on the same row
// give.
struct RowAmountRules {
  bool no_vat_columns = false;  // "G" at 57: the VAT columns count as blank
  bool vat_handled = false;     // VAT mode "1" and up
  bool split = false;           // a gross amount, split at `rate`
  double rate = 0;
  double share = 0;             // the part of the VAT that is not deductible
};
RowAmountRules decode_row(RowVat& out, const SettlementReading* settlement = nullptr);
void decode_amounts(const RowAmountRules& rules, int pass, RowVat& out);

}  // namespace vardo
