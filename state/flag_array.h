#pragma once
// Flag arrays: lists of texts whose element 0 is "" and never consulted, and whose elements 1..n are "true"
// or "false". Element k belongs to the k-th object of its kind; every test compares the texts.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bg {

/// A flag array of the state store.
using FlagArray = std::vector<std::string>;

/// Text of a set flag.
inline constexpr std::string_view kFlagTrue = "true";
/// Text of a clear flag.
inline constexpr std::string_view kFlagFalse = "false";
/// Index of the first flag; element 0 holds "" and belongs to no object.
inline constexpr int kFirstFlag = 1;

/// A fresh array of `length` elements: "" then `length` - 1 times "false".
FlagArray makeFlagArray(std::size_t length);
/// True when flag `k` exists and holds the text "true"; element 0, any index outside the array and any other
/// text read as not set.
bool isFlagSet(const FlagArray& flags, int k);
/// True when flag `k` exists and holds the text "false"; any other text or index reads as not clear.
bool isFlagClear(const FlagArray& flags, int k);
/// Sets flag `k` to "true"; element 0 and indices outside the array are left alone.
void setFlag(FlagArray& flags, int k);
/// Whether any of the flags 1..n is set.
bool anySet(const FlagArray& flags);
/// Whether the array has flags and every one of 1..n is set.
bool allSet(const FlagArray& flags);

}  // namespace bg
