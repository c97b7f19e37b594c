// The terminal back end: draws the screen buffer on a real terminal and turns
// its input into BIOS keys and mouse clicks.
#pragma once
#include <memory>
#include <string>

#include "platform/console.hpp"

namespace platform {

// A back end on the controlling terminal, or nullptr with `error` set when the
// terminal cannot serve (not a terminal, not UTF-8, too small a terminfo).
std::unique_ptr<Backend> make_terminal_backend(std::string& error);

}  // namespace platform
