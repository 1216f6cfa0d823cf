#pragma once
// Checks over the whole set of clip classes, once every file is read: each class a child names exists, no
// class contains itself, clips nest no deeper than the transforms stay finite, and each code class finds
// the children its code looks up.
#include <map>
#include <memory>
#include <string>

#include "platform/clip/assets.h"

namespace bg {

/// Deepest nesting of clips below (and with) one class. Scales multiply down the tree; at most 100 each
/// (the loader's bound), 32 levels keep every transform and its inverse finite.
constexpr int kMaxClipDepth = 32;

/// Returns false and fills `error` (file, clip and field of the first fault) when the classes do not hold
/// together.
bool checkClassGraph(const std::map<std::string, std::unique_ptr<ClipClass>>& classes, const CodeClasses& code,
                     AssetError* error);

}  // namespace bg
