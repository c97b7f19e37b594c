#include "platform/terminal.hpp"

namespace platform {

std::unique_ptr<Backend> make_terminal_backend(std::string& error) {
  error = "the terminal back end is not built yet: use --headless";
  return nullptr;
}

}  // namespace platform
