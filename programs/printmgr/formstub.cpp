#include "programs/printmgr/formstub.hpp"

#include "library/core/state.hpp"
#include "library/files/channelguard.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/dmap.hpp"
#include "programs/printmgr/vdoniv.hpp"
#include "programs/printmgr/wtked62.hpp"

namespace vardo::formstub {
namespace {

namespace dosfile = platform::dosfile;

constexpr int kMapChannel = 3;
constexpr int kEsc = 11;

// The print's form: the map of its code, run afresh on the map file.
void entry_form(int code) {
  auto& S = state();
  ChannelGuard guard;
  dosfile::open(kMapChannel, S.DATADIR + "VARDOMAP", dosfile::Mode::Binary, 2048, dosfile::Access::Read,
                dosfile::Share::DenyNone);
  guard.own(kMapChannel);
  int channel = kMapChannel, map = -code;
  WTKED62(channel, map);
  guard.close();
  // The form's last step gives its status (101 accepted, 102 refused, 103
  // abandoned). A form left with Esc that no exit gave a status is abandoned:
  // without that, Esc would go on to print.
  if ((S.SE < 101 || S.SE > 103) && S.KEY == kEsc) S.SE = 103;
}

}  // namespace

MapLookup map_lookup = DMAP;
FormStep form_step = entry_form;
NotesFiles notes_files = VDONIV;

}  // namespace vardo::formstub
