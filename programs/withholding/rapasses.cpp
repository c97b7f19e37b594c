#include "programs/withholding/rapasses.hpp"

#include "library/core/state.hpp"
#include "platform/dosfile.hpp"
#include "programs/withholding/ramoves.hpp"
#include "programs/withholding/runlist.hpp"

namespace vardo {

void RALAYOUT() {}
void RAFORM() {}
void RAHEAD() {}
void RAERRLIST(int) {}

void RAPRINT(int) {
  SharedState& S = state();
  LibraryBlock& L = lib();
  const int se = S.SE;
  for (;;) {
    L.WSREC = 0;
    RUNLIST();
    if (L.WSREC == 0) break;
    platform::dosfile::get(1, L.WSREC, S.JRREC);
    RASKIP();
  }
  S.SE = se;
}

void RAFRAMES() {}

}  // namespace vardo
