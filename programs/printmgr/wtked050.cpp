/*
 * Replaces the first component of a path by the folder read from the file it names: with a first
 * line D:\WORK\OLD, the path REF\DATA\X.TXT becomes D:\WORK\DATA\X.TXT.
 */
#include "programs/printmgr/wtked050.hpp"

#include <cstdint>
#include <string>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

constexpr int16_t kSharedInput = 50;
constexpr int kEndOfFile = platform::rterr::kInputPastEnd;

// The position of the last "\" of `s`, or 0.
long last_backslash(const std::string& s) {
  const size_t at = s.rfind('\\');
  return at == std::string::npos ? 0 : static_cast<long>(at) + 1;
}

}  // namespace

void WTKED050() {
  auto& S = state();
  auto& L = lib();
  const std::string given = L.WFIELD;
  // Emptied at the start, so the early returns and the error path leave no half-built path behind.
  L.WFIELD.clear();
  const long p = instr(given, "\\");
  std::string name = p > 0 ? left(given, p - 1) : given;
  const std::string rest = p > 0 ? mid(given, p + 1) : std::string();

  ChannelGuard guard;
  int16_t mode = kSharedInput, ch = 0, reclen = 0;
  WTKED004(name, mode, ch, reclen);
  if (S.SE != 0) return;
  // Taken over only after a successful open; from here on the guard closes the channel on the
  // early returns and after an error.
  guard.own(ch);
  try {
    if (dosfile::eof(ch)) {
      S.SE = kEndOfFile;
      return;
    }
    std::string folder = trim(dosfile::line_input(ch));
    folder = left(folder, last_backslash(folder));
    guard.close();
    L.WFIELD = folder + rest;
  } catch (const platform::RuntimeError& e) {
    S.SE = e.code;
  }
}

}  // namespace vardo
