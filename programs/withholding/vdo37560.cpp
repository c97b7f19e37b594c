/*
 * Joins two journals end to end into one file of 128-byte records, taking the three file names
 * from WMASK, WFIELD and WPATH. The output is opened first, then each input in turn, and the
 * outcome leaves through SE.
 */
#include "programs/withholding/vdo37560.hpp"

#include <cstdint>
#include <string>

#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {
namespace {

namespace dosfile = platform::dosfile;

// Opens `name` on a free channel with `mode`; the channel, or 0 when the open failed.
int open_journal(std::string name, int16_t mode) {
  int16_t ch = 0, reclen = 128;
  WTKED004(name, mode, ch, reclen);
  return state().SE == 0 ? ch : 0;
}

}  // namespace

void VDO37560() {
  SharedState& S = state();
  LibraryBlock& L = lib();
  int out = 0, in = 0;
  int se = 0;
  try {
    out = open_journal(L.WMASK, 129);
    if (out == 0) se = 105;
    long written = 0;
    std::string rec;
    for (const std::string* input : {&L.WFIELD, &L.WPATH}) {
      if (se != 0) break;
      in = open_journal(*input, 128);
      if (in == 0) {
        se = 105;
        break;
      }
      const long n = dosfile::records(in);
      for (long r = 1; r <= n && written < kMaxJoinRows; ++r) {
        dosfile::get(in, r, rec);
        // The counter runs on across both inputs: after a first journal of 300 records, record 1
        // of the second is written as 301.
        dosfile::put(out, ++written, rec);
      }
      dosfile::close(in);
      in = 0;
    }
  } catch (const platform::RuntimeError&) {
    se = 105;
  }
  // A channel still non-zero here was left open by the copy, for instance after an exception.
  if (in != 0) dosfile::close(in);
  if (out != 0) dosfile::close(out);
  S.SE = se;
}

}  // namespace vardo
