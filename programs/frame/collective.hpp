// The collective build of a group print: the accounting core builds the
// group's collective journal and general archive (VDOBIC, mode -2, which also
// writes the member list VARDOFBA), channels 2 and 1 are switched over to
// them, and the firm's own general archive is opened beside them on a third
// channel for the firm header records.
//
// The cost/revenue statement and the periodic VAT program run the same build;
// they differ in their texts, the third channel and whether a failure of the
// third open is reported (CollectiveVariant).
#pragma once
#include <string>

namespace vardo::frame {

struct CollectiveVariant {
  const char* building;        // shown while the archives are built
  const char* failure;         // the failure text (MSG and WMASK)
  int own_channel;             // the channel of the firm's own ARCOG
  bool third_open_reported;    // a failed third open gives SE 102 and the failure text
};

extern const CollectiveVariant kStatementCollective;  // "Prospetto collettivo", channel 7
extern const CollectiveVariant kRegisterCollective;   // "Registro collettivo", channel 5

// The suffix of the collective files: ".COL" for the current year (YEAREXT
// not above "."), else ".C" + YEAREXT from its second character.
std::string collective_suffix();

// With `collective` off: SE 0 and nothing touched. Otherwise SE 0 when the
// collective archives are on channels 1 and 2 (JRREC and ARREC bound again)
// and the firm's own ARCOG + YEAREXT on the variant's channel; SE 102 with
// the failure text in MSG and WMASK when the build or one of the first two
// opens failed (channels 1 and 2 then stay closed, as VDOBIC leaves them);
// a failed third open leaves its status (statement) or SE 102 and the text
// (register).
void collective_build(bool collective, const CollectiveVariant& v);

}  // namespace vardo::frame
