#pragma once

#include <cstdint>

// The C runtime's pseudo-random generator of the platform the program was designed on: a 15-bit linear
// congruential generator shared by the whole process. The program never seeds it, so its draws, and
// with them every shuffle, repeat from run to run. Not thread-safe: user-interface thread only.

// The next draw, 0 to 32767: state = state * 214013 + 2531011 (mod 2^32), result (state >> 16) & 0x7FFF.
int CrtRand();
// Sets the state, as srand does (the state starts at 1). Only tests call it.
void CrtSeed(uint32_t seed);
// A uniform choice from 0 to `max_value` (inclusive). Draws are combined into 30 or 45 bits when
// max_value exceeds 32767, and draws that would bias the result are rejected.
uint64_t CrtUniform(uint64_t max_value);
