// The counterparty checks and the printed lists "L", "M" and "N" of the
// customer/supplier list, through the list's print line. SE 0, a driver
// status above 101 or a status of the list program; GROUPMET when the list
// met a group document.
#pragma once
#include <string>

namespace vardo::cflist {

void LISTS();

// The form check of an account header line's fiscal code (81-96) and VAT
// number (97-107): an error text of up to 28 characters, empty when the
// account is in order; a text adds 1 to the run's TAXERRORS.
std::string TAXIDCHECK(const std::string& header);

}  // namespace vardo::cflist
