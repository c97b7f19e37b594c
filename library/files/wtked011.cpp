/*
 * Reads one 15-byte record of MUTAB08 by its number, counted from 1, and strips trailing blanks; a
 * number outside the file gives an empty text.
 */
#include "library/files/wtked011.hpp"

#include "library/core/basic.hpp"
#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"

namespace vardo {

void WTKED011(int& n, std::string& t) {
  namespace dosfile = platform::dosfile;
  constexpr int kRecord = 15;
  ChannelGuard guard;
  const int ch = dosfile::freefile();
  dosfile::open(ch, "MUTAB08", dosfile::Mode::Random, kRecord);
  guard.own(ch);
  t.clear();
  if (n >= 1 && n <= dosfile::records(ch)) {
    dosfile::get(ch, n, t);
    t = rtrim(t);
  }
  guard.close();
}

}  // namespace vardo
