/*
 * Leaves the inventory grid by closing its rows, clearing its cells so that R8011 reads the
 * balances afresh next time, and restoring one or two saved screens.
 */
#include "programs/printmgr/gridreset.hpp"

#include "library/screen/wtked608.hpp"
#include "platform/dosfile.hpp"
#include "programs/printmgr/invrows.hpp"

namespace vardo {

void GRIDRESET(MapInts& MI, MapTexts&) {
  namespace dosfile = platform::dosfile;
  if (const int ch = inventory_rows_open_channel()) dosfile::close(ch);
  for (int i = 450; i <= 457; ++i) MI[i] = 0;
  for (int i = 524; i <= 529; ++i) MI[i] = 0;
  for (int n = MI[16] == 122 ? 2 : 1; n > 0; --n) {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    WTKED608(r1, c1, r2, c2);
  }
}

}  // namespace vardo
