#include "library/files/wtked041.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/dire.hpp"
#include "platform/codepage.hpp"
#include "platform/install.hpp"

namespace vardo {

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
  if (profile) candidate = left(candidate, static_cast<long>(candidate.size()) - 8);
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
