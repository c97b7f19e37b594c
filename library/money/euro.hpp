// EURO: whole Lire to Euro cents with the installation's conversion rate
// (CA columns 228-234, Lire per Euro), read on the first call of a program and
// kept for the rest of its run.
//
// Result: the integer part of (lire / rate + SGN(lire) x h) x 100, where h is
// 0.005 as a single-precision value held in a double; 0 when the rate is not
// above 0.
#pragma once

namespace vardo {

double EURO(double lire);

}  // namespace vardo
