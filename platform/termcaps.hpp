// The terminal's description (terminfo): what the display can do and the key
// sequences it sends, read once when the terminal back end starts.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/termdraw.hpp"

namespace platform {

struct TermKeySequence {
  std::string bytes;  // as the terminal sends it
  std::string name;   // the key's name (keys.hpp)
  int mods = 0;       // Mod bits
};

struct TermDescription {
  TermCaps caps;
  std::vector<TermKeySequence> keys;
};

// The description of $TERM for the terminal on `fd`, or nullopt with `error`
// set when there is none or the terminal cannot address the cursor the ANSI
// way (the display sends ANSI sequences).
std::optional<TermDescription> read_term_description(int fd, std::string& error);

}  // namespace platform
