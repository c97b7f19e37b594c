// Closing the inventory-rows grid of the balance forms.
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// GRIDRESET: closes the channel of the inventory rows (invrows.hpp) when they
// are open; the channel of data file 6 itself carries the report table and
// stays open. MI(450)-MI(457) and MI(524)-MI(529) := 0; one saved screen is
// restored (two on the grid map 122).
void GRIDRESET(MapInts& MI, MapTexts& MS);

}  // namespace vardo
