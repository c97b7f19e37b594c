// The VAT recap and settlement page of a register run: every VAT row of the
// registers accumulated into two recap tables (table 1 the current block of
// one activity, table 2 the whole firm) and a block accumulator (the current
// register's taxable and VAT); the rate line of a VAT code; the recap of a
// table by VAT code and column ("RIEPILOGO REGISTRI IVA") and the computation
// of the VAT to pay or to carry ("CALCOLO VERSAMENTO IVA").
//
// The periodic VAT program prints the page after every block of registers
// and for the whole firm; the statutory books print a shorter copy at the end
// of their book (no recap headings, no netting of refund, advance and special
// credit, no restricted-period line, their own closing texts and pictures).
//
// Amounts are whole Lire or Euro cents. A cell or a column slot that never
// received an amount holds no value: it prints nothing, and a first addition
// starts it from zero.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

namespace vardo::vat {

// An amount that may hold no value yet.
struct Cell {
  bool set = false;
  double v = 0;
  void add(double x) {
    set = true;
    v += x;
  }
};

// A VAT-code row: key "1" purchases or "2" sales + the 2-character VAT code;
// four column slots of taxable and VAT (amount[2(c-1)] the taxable of column
// c, amount[2(c-1)+1] its VAT).
struct CodeRow {
  std::string key;
  std::array<Cell, 8> amount{};
};

// One recap table: the totals record's cells by their position (4-131 the
// column totals, 132-156 forfait VAT, 164-244 the settlement cells) and the
// VAT-code rows in ascending key order (at most 120).
struct RecapTable {
  std::map<int, Cell> cell;
  std::vector<CodeRow> rows;
  Cell& at(int position) { return cell[position]; }
  bool has(int position) const {
    auto i = cell.find(position);
    return i != cell.end() && i->second.set;
  }
  double value(int position) const {
    auto i = cell.find(position);
    return i == cell.end() ? 0 : i->second.v;
  }
};

constexpr size_t kCodeRows = 120;

// A taxable and VAT pair.
struct Pair {
  double taxable = 0, vat = 0;
  bool zero() const { return taxable == 0 && vat == 0; }
};

// What the run sets before its first row.
struct RecapRun {
  bool books = false;          // the statutory books' short copy
  bool euro = false;           // amounts in Euro cents
  std::string START, END;      // DDMMYY
  bool restricted = false;     // the dates are not a whole settlement period
  bool recompute = true;       // the run recomputed the VAT: the page may print
  bool periodic = false;       // periodic-settlement run (nothing printed)
  bool spreadsheet = false;
  bool ventilation = true;     // a ventilation firm's recap asks the ventilation for its takings
  std::string* firm = nullptr; // the firm's status record (written: 260-283)
};

// The page's state for one run.
struct Recap {
  RecapRun run;
  std::array<RecapTable, 3> table{};  // 1 block, 2 firm (0 unused)
  Pair block;                  // the current register's taxable and VAT
  // The current register's deferred-invoice totals (cleared with the register).
  Pair deferred_previous;      // registered in the first month, deferred to the previous month
  Pair deferred_next;          // registered in the month after the end, deferred to this one
  double collected = 0;        // taxable of deferred-VAT invoices collected
  double unsettled = 0;        // deferred VAT not yet settled
  // The firm's and the block's invoices deferred from the next month, for the settlement.
  Pair deferred_next_firm, deferred_next_block;
  bool eu_rows = false;        // the run met purchases of an EU register
  bool variation_seen = false;
  std::string variation_text;  // description of the first variation row
  bool code_limit = false;     // a 121st VAT code was met
  double forfait_vat = 0;      // forfait VAT of the last row (for its note)
  bool printed = false;        // a recap printed something
  bool margin_table = false;   // a used-goods margin table was printed during the run
  double used_vat = 0;         // the VAT on used-goods sales of the firm's settlement
  // The settlement's movement totals (the firm record's 260 and 272).
  double debit = 0, credit = 0;
  bool settled = false;        // a firm settlement was printed
};

Recap& recap();

// Clears the tables and accumulators for a new run.
void recap_start(const RecapRun& run);

// Opens the causal table of the table year (DATADIR + "VARDOTAB." +
// CODETAB(0)) on channel 3 when it is not open; false when it cannot be.
bool open_causal_table();

// Fills `rateline` (45 characters: 1-2 the code, 3-4 the rate or "**", 5-44
// the code's texts, 45 a flag or "+" for a forfait code) for `code` unless it
// already holds that code; a code below "**" leaves it as it is.
void rate_lookup(const std::string& code, std::string& rateline);
// The rate line of the last code looked up by the accumulation and the recap.
std::string& RATELINE();

// One row for the accumulation: the row image (amounts in the run's currency
// at 47-56 and 59-67), its causal text as the print loop adjusted it, its
// register key, and what the listing knows of it.
struct AccRow {
  std::string row;
  std::string causal;          // 69 characters
  std::string regkey;          // 63 characters (3 the register digit, 26 the flag)
  int deferred = 0;            // 1 deferred to the previous month, 2 deferred from the next
  bool eu_previous = false;    // an EU purchase of the previous period
  bool eu_as_sale = false;     // an EU purchase in its listing among the sales
};

// Accumulates one VAT row into the tables; false when the row's VAT code
// would be a 121st row of a table (nothing added).
bool accumulate(const AccRow& r);

// Clears the register accumulators after a register's totals.
void register_done();

// Prints the recap of table n (1 the block of one activity, 2 the firm) and,
// when it printed something or for the firm, the settlement. `activity` is the
// block's register digit ('0' for the firm table). SE above 101: stopped.
void print_recap(int n, char activity);

// The settlement's amount in the firm record form: the sign character (a
// blank or "-") and 11 digits.
std::string settlement_amount(double x);

// Writes the two movement totals into 260-271 and 272-283 of `firm`.
void store_settlement(std::string& firm, double debit, double credit);

// The settlement computation, for the tests: the rows printed and the balance.
struct SettlementLine {
  int row = 0;
  std::string text;
};
struct Settlement {
  std::vector<SettlementLine> lines;
  double balance = 0;
  double debit = 0, credit = 0;
};
// Builds the settlement of table n (block: n == 1) without printing.
Settlement settlement_of(int n);

}  // namespace vardo::vat
