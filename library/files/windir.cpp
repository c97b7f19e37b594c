/*
 * Supplies the candidate drives and the folder lookup for each; the lookup answers empty whatever
 * the drive.
 */
#include "library/files/windir.hpp"

#include "library/files/drx.hpp"
#include "platform/dospath.hpp"

namespace vardo {

std::string WINDIR(std::string& /*d*/) { return {}; }

std::vector<std::string> windows_drives() {
  std::vector<std::string> drives;
  std::string c = "C", d = "D";
  if (DRX(c)) drives.push_back("C");
  if (DRX(d)) drives.push_back("D");
  // Keeps the list from ever being empty.
  if (drives.empty()) drives.push_back(std::string(1, platform::dospath::current_drive()));
  return drives;
}

}  // namespace vardo
