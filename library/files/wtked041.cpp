#include "library/files/wtked041.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "platform/codepage.hpp"
#include "platform/install.hpp"

namespace vardo {
namespace {

// The profile folder of a desktop folder: the desktop less its final
// "\DESKTOP", or, for a desktop of another name, the folder that holds it
// (a drive's root keeps its "\"); "" when the desktop names no folder.
std::string profile_of(const std::string& desktop) {
  if (right(desktop, 8) == "\\DESKTOP") return left(desktop, static_cast<long>(desktop.size()) - 8);
  const size_t at = desktop.rfind('\\');
  if (at == std::string::npos) return {};
  const bool root = at == 2 && char_at(desktop, 2) == ':';
  return desktop.substr(0, root ? at + 1 : at);
}

}  // namespace

void WTKED041() {
  auto& S = state();
  auto& L = lib();
  S.SE = 0;
  std::string result, fallback;
  const std::string mode = L.WPATH;
  L.WPATH = "";
  const std::string pound = platform::codepage::utf8_to_cp437("£");
  const bool profile = mode == "%" || mode == pound;
  const bool needs_writable = !(mode == "@" || mode == pound);

  std::string candidate = ucase(trim(platform::installation().get("desktop")));
  while (candidate.size() > 3 && right(candidate, 1) == "\\") candidate.pop_back();
  if (profile) candidate = profile_of(candidate);
  if (!candidate.empty()) {
    std::string enter = "#" + candidate;
    if (DIRE(enter)) {
      std::string make = "@" + candidate;
      if (!needs_writable || DIRE(make))
        result = candidate;
      else
        fallback = candidate;
    }
  }
  if (result.empty() && !fallback.empty()) {
    result = fallback;
    S.SE = 100;
  }
  L.WFIELD = result;
}

}  // namespace vardo
