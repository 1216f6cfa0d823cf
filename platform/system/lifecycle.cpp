/*
 * Names the processor family and turns the keep-awake setting into SDL's screen saver switch.
 */
#include "platform/system/lifecycle.h"

#include <SDL.h>

namespace bg {

// Settled at compile time, so it describes the build: an x86 program emulated on an ARM machine
// still says "x86".
std::string_view processorArchitecture() {
#if defined(__aarch64__) || defined(__arm__) || defined(_M_ARM64) || defined(_M_ARM)
  return "ARM";
#elif defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
  return "x86";
#elif defined(__riscv)
  return "RISC-V";
#elif defined(__mips__)
  return "MIPS";
#elif defined(__powerpc__) || defined(__powerpc64__)
  return "PowerPC";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch__)
  return "LoongArch";
#else
  return "unknown";
#endif
}

void SdlKeepAwake::apply(bool on) {
  // The sense flips here: awake on means screen saver off.
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace bg
