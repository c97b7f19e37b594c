// STP$: an amount under a picture mask (WTKED633 mode 55).
//
// A mask that begins with a single "_" gives an entry-field look: the "_" is
// taken off the caller's mask and the fill is "_" in the new mask's length.
// A zero under a mask without any "9" is the fill alone.
#pragma once
#include <string>

namespace vardo {

std::string STP(double value, std::string& mask);
// For a literal or computed mask: a temporary, as BASIC passes it.
inline std::string STP(double value, std::string&& mask) { return STP(value, mask); }

}  // namespace vardo
