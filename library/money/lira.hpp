// LIRA: Euro cents to whole Lire with the installation's conversion rate
// (CA columns 228-234, Lire per Euro), read on the first call of a program and
// kept for the rest of its run.
//
// Result: the integer part of cents x rate / 100 + SGN(cents) x 0.5, formed in
// that order in double precision; 0 without a rate.
#pragma once

namespace vardo {

double LIRA(double cents);

}  // namespace vardo
