#include "programs/vat/wtklaser.hpp"

namespace vardo {

void WTKLASER(std::string& /*model*/, std::string& /*file*/, int& /*port*/) {}

}  // namespace vardo
