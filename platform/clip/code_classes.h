#pragma once
// The code classes the game registers: how an instance of each is made, and the children its code reaches
// by instance name, which the asset loader checks against the clip class that the code extends.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bg {

class Clip;
class Stage;
struct ClipClass;

/// Makes the instance of a code class; the constructor registers the state scripts.
using ClipFactory = std::function<std::unique_ptr<Clip>(const ClipClass&, Stage&)>;

/// Code classes that asset files may name under "code"; a code class registered under a clip class's own
/// name extends that class without being named.
class CodeClasses {
 public:
  /// Registers `code`. `needs` lists the children its code looks up by name, as dot paths below the clip
  /// (`"Down_btn"`, `"pannals.content"`, `"Clip1.mv3.box1"`): the loader refuses an asset class extended
  /// by `code` that lacks one of them in every state. A child living in some states only still counts.
  /// `labels` lists the labels its code goes to (`"main"`, `"finalpages"`): the loader refuses a class
  /// extended by `code` without one of them.
  void add(const std::string& code, ClipFactory f, std::vector<std::string> needs = {},
           std::vector<std::string> labels = {}) {
    entries_[code] = {std::move(f), std::move(needs), std::move(labels)};
  }
  /// The factory of `code`, or nullptr when it is not registered.
  const ClipFactory* find(const std::string& code) const {
    auto it = entries_.find(code);
    return it == entries_.end() ? nullptr : &it->second.make;
  }
  /// The children `code` needs (empty for an unknown code class).
  const std::vector<std::string>& needs(const std::string& code) const {
    auto it = entries_.find(code);
    return it == entries_.end() ? kNone : it->second.needs;
  }
  /// The labels `code` goes to (empty for an unknown code class).
  const std::vector<std::string>& labels(const std::string& code) const {
    auto it = entries_.find(code);
    return it == entries_.end() ? kNone : it->second.labels;
  }

 private:
  struct Entry {
    ClipFactory make;
    std::vector<std::string> needs;
    std::vector<std::string> labels;
  };
  std::map<std::string, Entry> entries_;
  inline static const std::vector<std::string> kNone{};
};

/// `prefix` followed by each number first..last, then `suffix` ("mv", 1, 3, ".box1": mv1.box1 .. mv3.box1).
inline std::vector<std::string> numberedChildren(const std::string& prefix, int first, int last,
                                                 const std::string& suffix = "") {
  std::vector<std::string> out;
  for (int k = first; k <= last; ++k) out.push_back(prefix + std::to_string(k) + suffix);
  return out;
}

}  // namespace bg
