// The counterparty checks and the printed lists "L", "M" and "N" of the
// customer/supplier list, through the list's print line. SE 0, a driver
// status above 101 or a status of the list program; GROUPMET when the list
// met a group document.
#pragma once

namespace vardo::cflist {

void LISTS();

}  // namespace vardo::cflist
