// The journal side of the cost/revenue statement: the account imputation-code
// list, the scan that classifies the journal rows into the statement table,
// and the totals, shares and closing lines. Until the classification is built
// these leave the table empty.
#pragma once

namespace vardo::costrev {

void build_account_codes();
void scan_journal();
void compute_totals();

}  // namespace vardo::costrev
