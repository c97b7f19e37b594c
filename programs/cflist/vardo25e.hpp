// The invoice extraction of the customer/supplier list: the firm folders of
// RWV00000 read into the document lines of RWVCLIFO. SE 0 or a status of the
// list program; it names the first folder's general archive and journal in
// the run (ARCNAME, JRNNAME) for the exit, and ROWSMET, ROWPOS as it goes.
// At its end RWVCLIFO is open again on channel 7.
//
// One folder goes through four steps: the journal rows of the list into
// RWV00001 (channel 5), their sort by counterparty into RWV00002 (channel 6),
// the account pass that puts each account's header line before its rows back
// into RWV00001, and the aggregation of the rows of each document into one
// document line appended to RWVCLIFO (channel 7).
#pragma once
#include <string>

namespace vardo::cflist {

void EXTRACT();

// The counterparty letters of a firm (general archive record 2): customers
// from column 80 to 81, suppliers from 85 to 86.
struct Letters {
  char cfrom = ' ', cto = ' ', sfrom = ' ', sto = ' ';
  bool customer(char c) const { return c >= cfrom && c <= cto; }
  bool supplier(char c) const { return c >= sfrom && c <= sto; }
};

// One journal row through the row selection: 1 taken (`row` is then the
// extracted row), 0 skipped, 210 no counterparty (ROWPOS names the row).
int select_row(std::string& row, const Letters& lt);

// The account header line of an account record for the rows of key `key`
// (side + account code): SE 0, or 233 for a "?" in its fiscal data.
std::string account_header(const std::string& account, const std::string& key);

// The fiscal-data check of an account header line that is valid so far:
// false when it leaves the list; it is then recorded in RWVERNOP (SE 234 when
// that file cannot be opened).
bool fiscal_check(const std::string& header);

}  // namespace vardo::cflist
