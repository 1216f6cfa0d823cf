/*
 * Builds, tests and sets text flags, with each single-flag access going through `isFlagIndex` so a
 * bad index never reaches the vector.
 */
#include "state/flag_array.h"

namespace bg {

namespace {

bool isFlagIndex(const FlagArray& flags, int k) {
  return k >= kFirstFlag && static_cast<std::size_t>(k) < flags.size();
}

}  // namespace

FlagArray makeFlagArray(std::size_t length) {
  FlagArray flags(length, std::string(kFlagFalse));
  // An array of length 0 has no front element to clear.
  if (!flags.empty()) flags.front().clear();
  return flags;
}

bool isFlagSet(const FlagArray& flags, int k) { return isFlagIndex(flags, k) && flags[k] == kFlagTrue; }

bool isFlagClear(const FlagArray& flags, int k) { return isFlagIndex(flags, k) && flags[k] == kFlagFalse; }

void setFlag(FlagArray& flags, int k) {
  if (isFlagIndex(flags, k)) flags[k] = kFlagTrue;
}

bool anySet(const FlagArray& flags) {
  for (int k = kFirstFlag; k < static_cast<int>(flags.size()); ++k)
    if (isFlagSet(flags, k)) return true;
  return false;
}

bool allSet(const FlagArray& flags) {
  for (int k = kFirstFlag; k < static_cast<int>(flags.size()); ++k)
    if (!isFlagSet(flags, k)) return false;
  // With length 1 the loop checks nothing, and 1 > 1 makes the result false instead of vacuously
  // true.
  return flags.size() > static_cast<std::size_t>(kFirstFlag);
}

}  // namespace bg
