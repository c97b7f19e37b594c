// The firm's notes and inventory texts moved to the year's extension.
#pragma once

namespace vardo {

// VDONIV: in a past years' folder (YEAREXT not empty) whose firm folder
// FIRMDIR holds a file VARDOTN* without extension, each of VARDOTNI,
// VARDOTNB, VARDOTNL and VARDOTNR without extension is renamed to the name
// with YEAREXT, or deleted when that name exists already. A file that cannot
// be renamed or deleted (held by a channel, read-only) stays as it is.
void VDONIV();

}  // namespace vardo
