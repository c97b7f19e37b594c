// STQ$: an amount held in the smallest currency unit under a picture mask.
// Under a mask with a decimal comma the amount is Euro cents and is shown
// divided by 100; under a mask without one it is whole Lire. A leading single
// "_" makes the fill "_" in the length of the mask as given (so the result
// begins with "_"); the caller's mask is not changed.
#pragma once
#include <string>

namespace vardo {

std::string STQ(double amount, const std::string& mask);

}  // namespace vardo
