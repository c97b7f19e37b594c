// VDOVEL: checks that the Lire/Euro conversion rate is present in CA: the rate
// record "$0002," at columns 161-166 and a rate above 0 at columns 228-234
// (its first character not blank). SE := 0 when it is; otherwise the error
// "*Manca coefficiente di conversione Lire-Euro!  " goes to the message line
// (WTKED100 leaves SE 99), the call waits 3 seconds or until a key is pressed
// (the key stays in the keyboard buffer) and puts the cursor back where it was.
#pragma once

namespace vardo {

void VDOVEL();

}  // namespace vardo
