// The folder of the installation set on a drive.
#pragma once
#include <string>

namespace vardo {

// DRCP$(d$): "X:\" for the drive named by the first character of d
// (upper-cased), or "X:\VARDO_CD\" when a file matching
// "X:\VARDO_CD\VARDODP*.ARJ" is there. Never fails: a drive that cannot be
// read gives its root.
std::string DRCP(const std::string& d);

}  // namespace vardo
