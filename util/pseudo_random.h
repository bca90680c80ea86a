#pragma once

// The program's pseudo-random generator: numbers 0 to 32767 from a linear
// congruential sequence, drawn in a fixed order (the work-folder name, the playlist
// shuffle). Process-wide; used on the user-interface thread only.

// Seeds from the monotonic clock mixed with values that differ from run to run (the
// wall clock, the process id, the system's entropy): the clock alone is nearly the
// same at every start-up and would repeat the work-folder name and the shuffle.
void SeedPseudoRandom();
// Seeds with a fixed value (repeatable sequences in tests).
void SeedPseudoRandom(unsigned seed);
// The next number, 0 to 32767.
int PseudoRandom();
