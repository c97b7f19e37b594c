// VARDO27, program 27: the statistics of one firm's journal registrations
// for a period ("STATISTICA"). The rows of the period chosen by causal range,
// VAT rate range and optionally a list of accounts and ledger groups are
// grouped by causal then rate, or by rate then causal, with the taxable
// amount, the VAT and the number of rows of each group, a total for each
// outer group and a final total; the detail form also prints every row with
// its journal position, description and customer or supplier name.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vardo {

void VARDO27();

namespace stats {

// A code pair (first, last) of the account list.
using Pair = std::pair<std::string, std::string>;
struct AccountList {
  std::vector<Pair> accounts;  // five-character codes
  std::vector<Pair> groups;    // ledger groups
};
// The account list as the option gives it: items of characters not below
// "0", "," or "/" between them, "-" joining a range; the first blank ends it.
AccountList parse_accounts(const std::string& list);

// Run once between the selection pass and the main pass of the next print
// when set (for tests: a journal changed by another workstation meanwhile).
std::function<void()>& between_passes();

}  // namespace stats
}  // namespace vardo
