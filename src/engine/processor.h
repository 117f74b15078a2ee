// What the processor offers beyond the instructions the build assumes, asked once per run, so
// that the scanner's inner loops may use wider or fewer instructions where they exist.
#pragma once

namespace processor {

// AVX2: 32 bytes classified at once.
bool hasAvx2();
// AVX2 and the bit-manipulation sets BMI1 and BMI2: bit counts, clears and shifts in one step.
bool hasBitInstructions();

}  // namespace processor

// The attribute of a function built for those instructions, on x86-64 (empty elsewhere).
#if defined(__x86_64__)
#define QUORLIX_BIT_INSTRUCTIONS __attribute__((target("avx2,bmi,bmi2")))
#endif
