#include "library/files/windir.hpp"

namespace vardo {

std::string WINDIR(std::string& /*d*/) { return {}; }

}  // namespace vardo
