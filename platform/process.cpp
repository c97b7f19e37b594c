/*
 * Makes a tag from this host's name and pid, and later judges from such a tag whether its process
 * has ended. Both directions use host(), so equal machines compare equal.
 */
#include "platform/process.hpp"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace platform::process {
namespace {

std::string host() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "LOCALHOST";
  std::string h = name;
  for (auto& c : h)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
  return h;
}

}  // namespace

std::string tag() { return host() + "." + std::to_string(getpid()); }

bool gone(std::string_view t) {
  size_t dot = t.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == t.size()) return false;
  if (t.substr(0, dot) != host()) return false;
  long pid = 0;
  for (char c : t.substr(dot + 1)) {
    // The cap is tested before each digit, so pid never passes 999999999 and fits a 32-bit pid_t.
    if (c < '0' || c > '9' || pid > 99999999) return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only probes. EPERM means the process exists under another user,
  // so only ESRCH counts as gone.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace platform::process
