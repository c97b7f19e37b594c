// VARDO26, program 26: the due-date schedule of a firm's receivables and
// payables ("SCADENZE").
//
// Sections of the program (one state, three files):
//   vardo26.cpp       start, options, account selection, payment terms,
//                     balance signs, the end check and the end of the run
//   vardo26work.cpp   the due-date work records: journal rows to WORKA1
//                     (instalments), merge and settlement by document into
//                     WORKA2, settlement per account and the final order
//   vardo26print.cpp  headings, detail lines and the totals of the print
//
// Work files: "WORKA1" and "WORKA2" + YEAREXT, named bare (the workstation's
// work folder), 110-byte records on channels 4 and 3, private to one run:
// an interrupted run keeps them, any other end deletes this year's two.
//
// Work record (110): 1-80 the journal row (29-34 document date, 35-36 terms
// code, 47-56 amount, 59-67 VAT rewritten), 81 state (" " debit side, "-"
// credit side, "=" settled, "c"/"d" partly settled, residual positive or
// negative), 82-86 account, 87-92 document reference, 93 class, 94-101 due
// key YYYYMMDD, 102-109 registration key YYYYMMDD, 110 blank.
//
// Statuses of its own (through the end check's "*Errore durante
// l'elaborazione" text): 105 more work records than a sort can number
// (32,767), 106 a sort handed back a record past its work file's end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vardo {

void VARDO26();

namespace schedule {

constexpr long kRecord = 110;
constexpr int kTooManyRecords = 105;
constexpr int kRecordPastEnd = 106;

// --- the account selection ------------------------------------------------------
// The option list (41 characters, then a blank): runs of digits are codes, a
// "-" right after a code opens a pair, 5 digits an account range, 3 a group
// range (a single code from itself to itself); other lengths are dropped;
// the scan ends at the first blank.
struct Ranges {
  std::vector<std::string> accounts;  // from + to, 5 + 5
  std::vector<std::string> groups;    // from + to, 3 + 3
};
Ranges parse_option_list(const std::string& list);

// --- payment terms ----------------------------------------------------------------
// A terms text: the kind letter (blank: due dates as they fall; any other: at
// the end of their month) + 3-digit day counts from the document date.
struct Instalment {
  std::string due;  // DDMMYY
  double amount = 0;
};
// The instalments of total (amount + VAT) from the document date (DDMMYY).
// More than one: FIX(total / n + 0.5) each, the last the remainder. A step of
// exactly 30 days is a calendar month on the document date's day (clipped to
// the month's length); other steps add days.
std::vector<Instalment> instalments(const std::string& docdate, double total, const std::string& terms);

// --- work records -------------------------------------------------------------------
// The signed amount: 47-56 + 59-67, negative on state "-" or "d".
double signed_amount(const std::string& rec);
// A merged, settled or residual amount: |v| at 47-56, VAT blank, and the state
// (column 81) `positive` or `negative` by the sign of v.
void put_amount(std::string& rec, double v, char positive = ' ', char negative = '-');
inline bool is_open(const std::string& rec) { return rec.size() >= 81 && rec[80] != '='; }
inline char record_class(const std::string& rec) { return rec.size() >= 93 ? rec[92] : ' '; }

// Second stage on the records of one account and document reference in key
// order (class last): merges, the settling class sets, then invoices paired
// with payments of the same amount.
void merge_group(std::vector<std::string>& recs);
void settle_group(std::vector<std::string>& recs);
// Third stage on the open records of one account, payments first, then
// credit notes, then the others by due date.
void settle_account(std::vector<std::string>& recs);

}  // namespace schedule
}  // namespace vardo
