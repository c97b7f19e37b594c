// The description field of a journal row (row columns 68-93): the share of a
// rectification or payment read back from it, and the private-customer tag.
//
// Descriptions of rectifications and payments begin with the referenced
// causal ("5" or "6", two digits, a blank); columns 72-80 and 82-90 hold the
// share not charged to costs or revenues, Lire in one area and Euro (with ","
// at the area's seventh column) in the other. Customer invoices to private
// persons carry "IXX " in front of the description.
#pragma once

namespace vardo {

// The share of the description in WROW: WAUX (WAUXDbl) the Lire share, WOUT
// the working currency's share right-aligned over "_________" (LIB WVATOP
// not 0: Euro), WK5 -1 when a share was found (WK4, WK6 scratch: the Lire and
// the Euro area valid). A share given in one currency only is converted.
void JEQUOTA();

// The private-customer tag of a customer invoice (WLINE character 6 "1",
// WROW column 57 not "E"): from the customer's account record in
// PAGEROW(27), "IXX " is put in front of WROW's description or taken away.
// In the 13-character form (WVATCOL 0 or above) columns 81-93 of WROW go to
// the page row too.
void JEPRIVINV();

}  // namespace vardo
