#include "library/windesk.hpp"

#include "library/state.hpp"
#include "library/wtked041.hpp"
#include "platform/codepage.hpp"

namespace vardo {

std::string WINDESK() {
  auto& L = lib();
  const std::string pound = platform::codepage::utf8_to_cp437("£");
  const std::string mode = L.WPATH == "%" || L.WPATH == "@" || L.WPATH == pound ? L.WPATH : "#";
  // No drive of the installation holds a Windows folder (WINDIR$ is ""): the
  // search step takes the desktop folder of the settings instead.
  L.WFIELD = "";
  L.WPATH = mode;
  WTKED041();
  return L.WFIELD;
}

}  // namespace vardo
