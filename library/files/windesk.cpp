#include "library/files/windesk.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked041.hpp"
#include "platform/codepage.hpp"
#include "platform/install.hpp"

namespace vardo {

std::string WINDESK() {
  auto& L = lib();
  const std::string pound = platform::codepage::utf8_to_cp437("£");
  const std::string mode = L.WPATH == "%" || L.WPATH == "@" || L.WPATH == pound ? L.WPATH : "#";
  // No drive of the installation holds a Windows folder (WINDIR$ is ""): the
  // search step runs on the desktop folder of the settings instead, when they
  // name one, as it would run for the first drive with a Windows folder.
  L.WFIELD = "";
  L.WPATH = mode;
  if (trim(platform::installation().get("desktop")).empty()) return "";
  WTKED041();
  return L.WFIELD;
}

}  // namespace vardo
