/*
 * Passes both references straight on, so changes VDOGTD makes to them reach the caller.
 */
#include "library/files/dw.hpp"

#include "library/index/vdogtd.hpp"

namespace vardo {

void DW(int& n, std::string& op) { VDOGTD(n, op); }

}  // namespace vardo
