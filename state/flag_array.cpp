#include "state/flag_array.h"

namespace bg {

namespace {

bool isFlagIndex(const FlagArray& flags, int k) {
  return k >= kFirstFlag && static_cast<std::size_t>(k) < flags.size();
}

}  // namespace

FlagArray makeFlagArray(std::size_t length) {
  FlagArray flags(length, std::string(kFlagFalse));
  if (!flags.empty()) flags.front().clear();
  return flags;
}

bool isFlagSet(const FlagArray& flags, int k) { return isFlagIndex(flags, k) && flags[k] == kFlagTrue; }

void setFlag(FlagArray& flags, int k) {
  if (isFlagIndex(flags, k)) flags[k] = kFlagTrue;
}

}  // namespace bg
