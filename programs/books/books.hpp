// The run state of the statutory books program (program 31) and the small
// helpers its line routines share.
//
// BooksRun holds what the program's routines share for one run: the run
// conditions (filled at program start), the mode flags of the print loop, the
// month and position bookkeeping, the carried totals, the line and page
// numbers, the document buffers of the document expansion and the label and
// rate lines of the current row. It is reset before every program start.
//
// The heading lines are the frame's (frame().HDR), which the page-break
// writer prints; the firm element is the frame's FIRMIX (FIRMX when the frame
// has none).
#pragma once
#include <array>
#include <string>

namespace vardo::books {

struct BooksRun {
  // --- run conditions (set at start) ------------------------------------------
  bool FINAL = false;      // final run on the bound book
  bool REGMODE = false;    // register layout instead of the journal book
  bool INORDER = true;     // the journal is in date order
  bool ANNUAL = false;     // calendar-year journal INCOG1.ANN
  bool EURO = false;       // amounts in Euro cents (else whole Lire)
  bool UNPAIDREQ = false;  // unpaid-invoice detail requested
  bool REG123 = false;     // causal "000" rows skipped by the reader
  bool DATESDIFF = false;  // rows already bound are printed again
  bool INDETR = false;     // label "DETR" printed as "IND."
  bool SECTSUF = false;    // document numbers get the register's letter
  bool YEARPFX = false;    // document numbers get the year in front
  bool USEDGOODS = false;  // used-goods (margin) scheme
  bool vat_current = true; // the firm's VAT data is current for the book
  bool ventilated = false; // the ventilation was recomputed for the book
  std::string START;       // book start DDMMYY
  std::string END;         // book end DDMMYY
  std::string FIXDATE;     // fixed row date DDMMYY ("" none)
  std::string RESUME;      // resume position: journal position + sub-line digit (7; "" none)
  std::string FYEND;       // the two year digits of the fiscal-year end

  // --- mode flags of the print loop --------------------------------------------
  bool register_pass = false;  // register layout: rows print as register lines (the whole run)
  bool posting_pass = false;   // a posting row of the document expansion
  bool register_call = false;  // the call that prints the row itself as a register line
  int row_of_document = 1;     // posting pass: the expanded row's place in its document (1-10)
  int posting_of_row = 1;      // posting pass: the posting's place in its row
  std::string loop_copy;       // the row as the print loop handed it over (register pass)

  // --- month, position, line ----------------------------------------------------
  std::string MONTH;           // running month ("" none yet)
  bool month_printed = false;  // a line was printed in it
  std::string POSKEY;          // journal position of the last row + sub-line digit
  int WK5 = 0;                 // second-line state: 0 none, -1 first line, 1 second line
  double CARRYD = 0;           // journal: debit brought forward; register: taxable of the month
  double CARRYA = 0;           // journal: credit brought forward; register: VAT of the month
  double TOTX = 0;             // amount of the current line
  float LINENO = 0;            // progressive line number of the book
  float PAGENO = 0;            // page number of the last page begun (the frame's, in single precision)

  // --- the current row ------------------------------------------------------------
  int CAUSALNO = 0;            // causal number of the row (the marker mode may change it)
  std::string DOCLABEL;        // document-type label (41)
  std::string RATELINE;        // rate line of the row's VAT code (45)
  std::string NAME;            // account name of ACCNAME (63)
  std::string DOCKEYTEXT;      // document identity of the current row
  std::string PREVDOCKEY;      // document identity of the last register line
  std::string READCOPY;        // the row as the processing received it
  int deferred = 0;            // register "F" row: 1 first month of the book, 2 month after it

  // --- document expansion ------------------------------------------------------------
  std::array<std::string, 11> IN;   // rows of the document being collected (1-10)
  std::array<std::string, 11> OUT;  // rows of the document just closed (1-10)
  std::string DOCKEYLAST;           // key of the document being collected
  bool IN_opened = false;           // a document key was remembered
};

BooksRun& books();

// --- shared helpers -------------------------------------------------------------------

// The causal entry of a row (CAUSAL by VAL of columns 19-21): a number outside
// the table, or columns that are not three digits, read as a blank entry.
std::string causal_entry(const std::string& row);
// The first 13 characters of it, with the "I100" adjustment (a description
// holding "I100" in 68-80 reads VAT kind "5" as "1" and "2" as "4").
std::string causal_code(const std::string& row);

// The status record of the firm being printed, and the first element.
std::string& firm_status();
const std::string& first_status();

// True when `c` lies within the customer or the supplier letter range of the
// firm (positions 198-199, 203-204, bounds included; bytes compared unsigned).
bool in_letter_ranges(char c);

// The fiscal year of the firm as DDMMYYDDMMYY (86-97, or the journal's years).
std::string fiscal_range();
// The sort key YYYYMMDD of a row's date (DDMM at 15-18) in the fiscal year.
std::string row_date_key(const std::string& row);
// True when the row's date lies after the book end / inside the book period.
bool after_book(const std::string& row);
bool inside_book(const std::string& row);

// Bytes compared unsigned.
inline bool below(char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); }
inline bool digit(char c) { return c >= '0' && c <= '9'; }
inline bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The register transforms of the reader: a deferred invoice (register "F")
// moves to day 01 of the previous month as register "R" ("D" at 36 becomes
// "1"); register "N" becomes "R" ("S" or "P" at 36 becomes REGCNT + 1 while
// REGCNT is below 5). Returns 1 for an "F" row of the book's first month, 2
// for one of the month after the book, else 0.
int deferred_register(std::string& row);
void unsuspended_register(std::string& row);

// Used goods: whether register `reg` belongs to the margin scheme of the
// firm's combination digit u (numeric registers, "R7", "R8").
bool used_goods_register(const std::string& reg, int u);

// The run condition INDETR: positions 296-298 of the first status element
// "000" or lower and the start date's year digits 98 or above or 50 or below.
bool indeductible_label(const std::string& first, const std::string& start);

// The print's refusal when the line number would pass 99,999: the status,
// the message, true. False when the line may be numbered.
bool line_number_full();

}  // namespace vardo::books
