#include "library/dw.hpp"

#include "library/vdogtd.hpp"

namespace vardo {

void DW(int& n, std::string& op) { VDOGTD(n, op); }

}  // namespace vardo
