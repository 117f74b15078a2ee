/*
 * Both queries read one result, detected by whichever is called first and kept in a function-local
 * static; builds for anything but x86-64 answer false.
 */
#include "engine/processor.h"

namespace processor {

#if defined(__x86_64__)
namespace {
struct Features {
  bool avx2, bits;
};
const Features& features() {
  static const Features found = [] {
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    // The target attribute enables all three sets together, so BMI1 and BMI2 without AVX2 still
    // give false.
    return Features{
        avx2, avx2 && __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0};
  }();
  return found;
}
}  // namespace

bool hasAvx2() {
  return features().avx2;
}
bool hasBitInstructions() {
  return features().bits;
}
#else
bool hasAvx2() {
  return false;
}
bool hasBitInstructions() {
  return false;
}
#endif

}  // namespace processor
