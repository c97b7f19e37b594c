/*
 * Masks bits 6-7 of the BIOS equipment word: 0x40 there means two drives and gives -1.
 */
#include "library/files/drb.hpp"

#include "platform/bios.hpp"

namespace vardo {

int DRB() { return (platform::bios::peek_word(platform::bios::kEquipment) & 0xC0) != 0 ? -1 : 0; }

}  // namespace vardo
