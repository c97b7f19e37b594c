// The counterparty checks and the printed lists "L", "M" and "N" of the
// customer/supplier list, through the list's print line. SE 0, a driver
// status above 101 or a status of the list program; GROUPMET when the list
// met a group document.
#pragma once
#include <string>

namespace vardo::cflist {

// The list pass of "L", "M" and "N" over RWVCLIFO on channel 7, from the
// RWVERNOP list to the closing notes.
void LISTS();

// The list of the accounts set aside (RWVERNOP), printed before a list when
// the extraction set any aside: SE 0, 234 or a driver status above 101.
void SETASIDE_LIST();

// After the duplicate-VAT check: when RWVERDOP exists the run cannot go on;
// its lines are shown or printed and SE is 299 (231 when it cannot be read,
// a driver status above 101 when the print stopped). SE 0 without duplicates.
void DUPLICATE_STOP();

// The form check of an account header line's fiscal code (81-96) and VAT
// number (97-107): an error text of up to 28 characters, empty when the
// account is in order; a text adds 1 to the run's TAXERRORS.
std::string TAXIDCHECK(const std::string& header);

// The duplicate-VAT check: WMODE 7 reads the account header lines of
// RWVCLIFO on channel 7 with the counterparty letters in WKEY (customers
// from, to, suppliers from, to); WMODE 0 the account records of the general
// archive on channel 2. Customers (or suppliers) sharing a VAT number are
// written to RWVERDOP (95-byte lines in mode 7, 50 in mode 0). It works once
// in a program run; later calls return at once.
void VDODOP();

}  // namespace vardo::cflist
