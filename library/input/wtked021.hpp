// The error sweep: rising tones on the speaker.
#pragma once

namespace vardo {

// n rising sweeps; each sounds every frequency from 440 to 1000 Hz in steps
// of 5 for (frequency / 10000) clock ticks.
void WTKED021(int n);

}  // namespace vardo
