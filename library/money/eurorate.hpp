// The installation's Lire/Euro conversion rate as LIRA and EURO keep it.
#pragma once

namespace vardo {

// The rate of CA columns 228-234 (Lire per Euro, read as a number: 0 when
// empty or not numeric), read on the first get() and kept until reset. LIRA
// and EURO each keep one and reset it before every program, so that a change
// of CA during a run is not seen and one filled does not fill the other.
struct RateCache {
  bool loaded = false;
  double rate = 0;
  double get();
};

}  // namespace vardo
