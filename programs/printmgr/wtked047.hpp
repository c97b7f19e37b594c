// The check of a DOS file name.
#pragma once

namespace vardo {

// WTKED047: checks the DOS file name in WFIELD (trimmed on both sides first).
// Each component is a name of at most 8 counted characters and an optional
// extension of at most 3; letters, digits and "$" count; "~" only as the
// seventh character of a part; "-" and "_" only after a part's first
// character (they count in an extension, not in a name); ":" only as the
// second character, after the letter of a drive that DRX accepts; "\" not
// after an empty component (a lone leading "\" is the root) nor after an
// empty extension; one "." per component, after its first name character.
// Out: SE 0 when valid (WFIELD upper-cased, WSKEY its last component), 98 for
// an empty name, else the position of the first wrong character; WSKEY is
// empty unless the name is valid. Reports through SE only.
void WTKED047();

}  // namespace vardo
