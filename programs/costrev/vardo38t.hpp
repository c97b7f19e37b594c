// The work tables of the cost/revenue statement: the cash-basis table of
// professionals (RWX + firm number) and the detail file of the imputation
// sheets (RWY + firm number, channel 8). The statement's flow calls these at
// its fixed points.
#pragma once
#include <string>

namespace vardo::costrev {

// Creates the cash-basis work table empty (professionals).
void create_cash_table();
// Opens the detail file of the imputation sheets on channel 8; false drops the
// sheets (SE carries the open status).
bool open_sheet_file();
// The cash-basis pass over the work table, with its excluded-payment list.
void cash_basis_pass();
// The imputation sheets from the detail file (asked for, file 8 holding records).
void print_sheets();
// Channel 8 closed and the detail file removed.
void close_sheet_file();
// A professional's invoice or payment met by the scan, with its signed amount.
void record_cash_row(const std::string& row, const std::string& causal, const std::string& code, const std::string& line,
                     long counterpart, double amount);
// The detail record of a row matched to `definition` (the sheets asked for).
void write_detail(const std::string& row, const std::string& definition, double amount, const std::string& code,
                  long counterpart, bool cash);
// The notes under the excluded-invoice list, at the start of the statement.
void print_excluded_notes();
// The amount of a payment of an earlier year's invoice without its VAT: the
// amounts its description writes, else the row's rate or the ordinary rate of
// the document date (a cost payment keeps its non-deductible part).
double earlier_year_vat(const std::string& row, const std::string& causal, const std::string& code, double amount);
// An invoice was excluded from the cash-basis imputation.
bool invoice_excluded();

}  // namespace vardo::costrev
