// The Windows folder of a drive.
#pragma once
#include <string>
#include <vector>

namespace vardo {

// WINDIR$(d$): the Windows folder of drive d$ without a final "\", or "" when
// the drive holds none. The suite runs on Linux, where no drive of the
// installation hosts a Windows installation: the answer is always "", and the
// folder searches built on it (WINPATH$, WINDESK$) go the way they go on a
// machine without Windows.
std::string WINDIR(std::string& d);

// The drives searched for the Windows folder: "C" and "D" where the drive test
// DRX accepts them, else the current drive.
std::vector<std::string> windows_drives();

}  // namespace vardo
