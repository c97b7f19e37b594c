// The telematic list file of the customer/supplier list in "\LOSTEL\" and
// its control lines. SE 0 or a status of the list program; the outcome text
// kept in the run (OUTCOME).
#pragma once

namespace vardo::cflist {

void TELEMATIC();

}  // namespace vardo::cflist
