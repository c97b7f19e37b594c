// DW: the account-index operation under the name that the file and folder
// procedures give it; it forwards to VDOGTD (vdogtd.hpp) and does nothing else.
#pragma once
#include <string>

namespace vardo {

void DW(int& n, std::string& op);

}  // namespace vardo
