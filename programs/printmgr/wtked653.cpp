/*
 * Chooses monochrome or colour treatment, the marker file taking precedence over the BIOS
 * equipment bits.
 */
#include "programs/printmgr/wtked653.hpp"

#include "library/screen/wtkpalet.hpp"
#include "platform/bios.hpp"
#include "platform/dospath.hpp"
#include "platform/runerror.hpp"

namespace vardo {

void WTKED653(int& mono) {
  try {
    if (platform::dospath::file_exists("C:\\VARDOVMC")) {
      mono = -1;
      return;
    }
    const bool colour = (platform::bios::peek(platform::bios::kEquipment) & 0x30) == 0x20;
    mono = colour ? 0 : -1;
    // A run-time error in here still turns the 0 just stored into -1.
    if (colour) WTKPALET();
  } catch (const platform::RuntimeError&) {
    mono = -1;
  }
}

}  // namespace vardo
