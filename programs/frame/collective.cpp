/*
 * Builds a group's collective archives through VDOBIC, puts them on channels 2 and 1 and opens the
 * firm's own archive beside them. The caller's variant supplies the texts, the third channel and
 * the failure rule. SE carries the result from step to step, so a later open runs only while it is
 * 0.
 */
#include "programs/frame/collective.hpp"

#include <cstdint>
#include <string>

#include "accounting/balance/vdobic.hpp"
#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/files/wtked004.hpp"
#include "library/screen/wtked100.hpp"

namespace vardo::frame {

const CollectiveVariant kStatementCollective{"Calcolo Prospetto collettivo... Attendere",
                                             "*Prospetto collettivo non riuscito", 7, false};
const CollectiveVariant kRegisterCollective{"Calcolo Registro collettivo... Attendere",
                                            "*Registro collettivo non riuscito", 5, true};

namespace {

void open_on(const std::string& file, int16_t mode, int16_t channel) {
  std::string name = file;
  int16_t len = 128;
  WTKED004(name, mode, channel, len);
}

}  // namespace

std::string collective_suffix() {
  const std::string& ext = state().YEAREXT;
  // YEAREXT ".98" gives ".C98"; an empty one or a lone "." gives ".COL".
  return ext > "." ? ".C" + mid(ext, 2) : ".COL";
}

void collective_build(bool collective, const CollectiveVariant& v) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  S.SE = 0;
  if (!collective) return;
  S.MSG = v.building;
  WTKED100();
  const std::string suffix = collective_suffix();
  L.WMODE = -2;
  S.SE = 0;
  VDOBIC();
  if (S.SE == 0) open_on(S.FIRMDIR + "ARCOG" + suffix, 120, 2);
  if (S.SE == 0) open_on(S.FIRMDIR + "INCOG1" + suffix, 120, 1);
  if (S.SE == 0) {
    // The new opens replaced the record buffers of channels 1 and 2.
    S.JRREC = space(128);
    S.ARREC = space(128);
    open_on(S.FIRMDIR + "ARCOG" + S.YEAREXT, 20, static_cast<int16_t>(v.own_channel));
    // A failed third open reaches the failure block only when the variant reports it.
    if (S.SE == 0 || !v.third_open_reported) return;
  }
  S.SE = 102;
  S.MSG = v.failure;
  L.WMASK = S.MSG;
}

}  // namespace vardo::frame
