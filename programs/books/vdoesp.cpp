/*
 * Tests whether a past-year folder directly precedes the firm's current year, and removes emptied
 * folders. VDOESP sets SE to the status of the step it is about to try, so an early return already
 * carries its answer, and 0 is reached only through the last comparison.
 */
#include "programs/books/vdoesp.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosdir.hpp"
#include "platform/dosfile.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo::books {
namespace {

namespace dosfile = platform::dosfile;

// Two year digits with their century: below "50" the 2000s.
std::string year4(const std::string& yy) { return (yy < "50" ? "20" : "19") + yy; }

}  // namespace

void VDOESP() {
  SharedState& S = state();
  S.SE = -4;
  if (char_at(S.FIRMDIR, 5) != 'P' || S.YEAREXT.size() != 3) return;
  S.SE = -3;
  const std::string y = year4(mid(S.YEAREXT, 2, 2));
  try {
    // A name of 8 characters is "ARCOG." plus two year digits. Comparing with the century keeps
    // "99" (1999) below "05" (2005).
    for (const auto& f : platform::dospath::find_files(S.FIRMDIR + "ARCOG.*")) {
      const std::string name = f.path.filename().string();
      if (name.size() == 8 && year4(right(name, 2)) > y) return;
    }
  } catch (const platform::RuntimeError&) {
    return;
  }
  std::string current = S.FIRMDIR;
  mid_assign(current, 5, "E");
  std::string name = current + "ARCOG";
  int16_t mode = 28, ch = 0, len = 128;
  ChannelGuard guard;
  WTKED004(name, mode, ch, len);
  if (S.SE != 0) {
    S.SE = S.SE == 75 || S.SE == 76 || S.SE == 102 ? -2 : -1;
    return;
  }
  guard.own(ch);
  S.SE = -3;
  std::string rec;
  dosfile::get(ch, 1, rec);
  std::string yy;
  if (mid(rec, 88, 2) > "00") yy = mid(rec, 92, 2);
  else if (mid(rec, 14, 2) > "00") yy = mid(rec, 18, 2);
  // For year "99" y is 1999, so the current archive must hold "00", which year4 makes 2000. With
  // neither date field filled yy stays empty and SE stays -3.
  if (!yy.empty() && std::to_string(static_cast<long>(val(y)) + 1) == year4(yy)) S.SE = 0;
}

void RD(const std::string& path) {
  try {
    platform::dosdir::rmdir(path);
  } catch (const platform::RuntimeError&) {
  }
}

}  // namespace vardo::books
