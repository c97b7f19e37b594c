#include "library/files/wtked027.hpp"

#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "platform/dosdir.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

void WTKED027() {
  auto& L = lib();
  L.WKEY = "";
  const std::string drive = std::string(1, platform::dospath::current_drive()) + ":";
  {
    platform::dosdir::CurrentFolders noted;
    try {
      platform::dosdir::chdir("C:\\");
      L.WFIELD = "C:\\";
    } catch (const platform::RuntimeError&) {
      L.WFIELD = drive;
    }
  }
  std::string copy = "VARDOPAR";
  if (DIRE(copy)) L.WKEY = drive;
}

}  // namespace vardo
