// The work tables are not built yet: each step leaves the run as it is.
#include "programs/costrev/vardo38t.hpp"

namespace vardo::costrev {

void create_cash_table() {}
bool open_sheet_file() { return true; }
void cash_basis_pass() {}
void print_sheets() {}
void close_sheet_file() {}
bool invoice_excluded() { return false; }
void record_cash_row(const std::string&, const std::string&, const std::string&, const std::string&, long, double) {}
void write_detail(const std::string&, const std::string&, double, const std::string&, long) {}

}  // namespace vardo::costrev
