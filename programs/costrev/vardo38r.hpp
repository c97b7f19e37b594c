// The journal side of the cost/revenue statement: the account imputation-code
// list, the scan that classifies the journal rows into the statement table,
// and the totals, shares and closing lines.
//
//   account_lookup      the program's own search of the account key table:
//                       numeric codes among the accounts, letter codes among
//                       the customers and suppliers; a code matches the start
//                       of the entry's digits (status 99 when not, one less
//                       for a cancelled entry)
//   build_account_codes the list of accounts whose name carries "/nnn"
//                       (100 to 319), from the account "4" on
//   select_row          the rewrites and skips of one row, on the caller's copy
//   imputation_code     the row's code, counterpart and filled accounts
//   signed_amount       the row's amount and VAT with their sign and VAT rules
//   classify            matching to the statement lines and the accumulation
//   compute_totals      the second and third pass and the closing lines
//
// The journal is only read: every rewrite is made on a copy of the row.
#pragma once
#include <string>

namespace vardo::costrev {

struct AccountLookup {
  int index = 0;   // the entry of ACCKEY the search stopped on
  int record = 0;  // its record in the general archive
  int se = 0;      // 0 found; 99 not found; one less for a cancelled entry
};
AccountLookup account_lookup(const std::string& code);

void build_account_codes();
// The imputation code the list gives an account, "" when it has none.
std::string listed_code(const std::string& account);

// Rounding of the fiscal amounts to the print's unit, and half away from zero.
double round_unit(double x);
double round_half(double x);

// Steps on one journal row before its classification: false when the row is
// not taken. `line` receives the explicit line code of its description.
bool select_row(std::string& row, std::string& line);

struct RowCode {
  std::string code;       // the imputation code ("" none; "1**", "2**" provisional)
  long counterpart = 37;  // column of the customer or supplier account
};
// The imputation code of a row; the row's blank accounts are filled. Without
// `professional_codes` the codes of a professional's causal are not added.
RowCode imputation_code(std::string& row, const std::string& causal, bool professional_codes = true);

// The deduction code "Dnn" of the row's description, "" when none.
std::string deduction_code(const std::string& row);

struct RowAmount {
  double amount = 0, vat = 0;
};
RowAmount signed_amount(const std::string& row, const std::string& causal);

// Matches a selected row to the lines and adds it. `code` and `line` given
// (the cash-basis pass) skip the search of the imputation code.
void classify(std::string row, const std::string& line);
void classify_as(std::string row, const std::string& causal, const RowCode& code, const std::string& line);

void scan_journal();
void compute_totals();

}  // namespace vardo::costrev
