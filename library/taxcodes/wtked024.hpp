// WTKED024: splits an address "name/street/postal code and town".
//
// p[0] in: the address. Out: p[1] name, p[2] street, p[3] town (without
// surrounding blanks); p[4]-p[8] are cleared first.
// flag < 0 decomposes it: p[4] postal code, p[5] province (WTKED631; "EE" for
// a foreign town such as "D 80331 MUENCHEN"), p[6] house number (taken off
// the street), p[7] surname and p[8] name ("+" separates them, else the
// blanks decide).
// flag > 0 prepares the town for a field of flag characters: a blank after a
// postal code that runs into the town, the foreign postal code taken off, the
// text cut to the field, and the province appended (WTKED025) where room is.
// flag 0 splits and takes a foreign postal code off the town.
#pragma once
#include <array>
#include <string>

namespace vardo {

using AddressParts = std::array<std::string, 9>;

void WTKED024(int flag, AddressParts& p);

}  // namespace vardo
