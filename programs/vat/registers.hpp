// The VAT register summaries of the periodic VAT program: the journal scan,
// the sort in register order, the print loop with its register lines,
// register totals and headings.
//
// The recap and settlement page (programs/vat/recap) follows the firm's
// registers.
#pragma once
#include <string>
#include <vector>

namespace vardo::vat {

// One row the scan keeps: the 5-character sort key (register kind, register
// digit, year, month and day of the protocol number or date as one character
// each) and the normalised row image.
struct Selected {
  std::string key;
  std::string row;
  char cls = ' ';         // the causal class it is listed under
  bool deferred = false;  // a deferred invoice, moved to the month before its registration
  bool accumulate = true; // the entry goes into the recap (a row counts once)
  bool copy = false;      // the second listing of a row listed in two registers
};

// The scan of one journal row as stored (after the Euro completion): the
// register normalisation, the selection by the run's dates and the entries it
// goes into the sort with (none, one, or two for rows listed in two
// registers). `pagrig_off` is set when a selected row of the period has no
// journal-book page.
std::vector<Selected> scan_row(const std::string& stored, bool& pagrig_off);

// The register key (63 characters) of a normalised row for the entry `key`.
std::string register_key(const Selected& s);

// Whether a row is a used-goods row of a firm of used-goods regime digit
// `regime` (2-8): a purchase (class 4) of a numbered journal register for the
// flat-rate regime, a row of "R7" for the analytic one, of "R8" for the global
// one, or a row of a "U" VAT code. `journal_reg` is the register as the
// journal holds it (35-36).
bool used_goods_row(const std::string& journal_reg, char cls, const std::string& vatcode, int regime);

// What the print loop of a used-goods firm adds to a line it builds.
struct UsedGoodsLine {
  std::string journal_reg;   // the row's register as the journal holds it ("" the row's own)
  bool margin = false;       // the last line of an invoice of register 7: its margin at 83
  double margin_amount = 0;
  bool negative = false;     // the invoice's margin went below zero and counts as zero
};

// The amount a register-7 line of a used-goods firm shows at 65: the gross
// amount with the causal's sign, reversed for the cost sub-rows "1" and "2";
// the signed taxable for a row of used-goods class "0". `causal` is the row's
// causal text (15 the used-goods class).
double used_goods_amount(const std::string& row, const std::string& causal);

// The 127-column line of a row (normalised, amounts in the run's currency)
// with its register key; `pagrig` the journal-book page mode; `deferred` 1
// for an invoice deferred to the previous month, 2 from the next one;
// `forfait` the forfait VAT the recap computed for a forfait code's row;
// `used` what a used-goods firm's listing knows of the line.
std::string register_line(const std::string& row, const std::string& regkey, bool pagrig, int deferred = 0,
                          double forfait = 0, const UsedGoodsLine& used = {});

// The listing of the run set up by VARDO35 (journal on channel 1, the causal
// table, the headings). SE above 101: the print stopped; above 200: a VAT
// step failed, its text in MSG.
void register_listing();

}  // namespace vardo::vat
