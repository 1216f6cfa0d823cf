/*
 * Walks the loaded clip classes in three passes, stopping at the first fault and writing it to
 * `error`. The reference pass goes first because the later ones look child classes up with `at`,
 * which throws on a name the map lacks. The nesting pass then measures how deep the tree below
 * each class goes and refuses cycles. The last pass follows the child paths and labels that the
 * code classes ask for.
 */
#include "platform/clip/class_graph.h"

#include <algorithm>
#include <vector>

namespace bg {

namespace {

using Classes = std::map<std::string, std::unique_ptr<ClipClass>>;

std::string childField(size_t i, const ChildDef& ch) { return "children[" + std::to_string(i) + "](" + ch.name + ")"; }

// Every code class named and every child class exists.
bool checkReferences(const Classes& classes, const CodeClasses& code, AssetError* error) {
  for (const auto& [name, c] : classes) {
    if (!c->code.empty() && !code.find(c->code)) {
      *error = {c->file, name, "code", "no code class '" + c->code + "'"};
      return false;
    }
    for (size_t i = 0; i < c->children.size(); ++i) {
      const ChildDef& ch = c->children[i];
      if (!ch.className.empty() && !classes.count(ch.className)) {
        *error = {c->file, name, childField(i, ch) + ".class", "no clip class '" + ch.className + "'"};
        return false;
      }
    }
  }
  return true;
}

// Depth-first over "has a child of class" edges. A class met again while it is still open closes a cycle,
// which would build clips without end; the depth below each class is kept for the nesting bound.
class NestingWalk {
 public:
  NestingWalk(const Classes& classes, AssetError* error) : classes_(classes), error_(error) {}

  bool all() {
    // A class measured below an earlier one already has a depth, so it is not walked again.
    for (const auto& [name, c] : classes_)
      if (!depth_.count(c.get()) && !visit(*c)) return false;
    return true;
  }

 private:
  bool visit(const ClipClass& c) {
    // Bounds the recursion itself: in a chain of 33 classes the last is refused while 32 are open,
    // and the fault is put on the class where this walk began.
    if (open_.size() >= size_t(kMaxClipDepth)) return tooDeep(*open_.front());
    open_.push_back(&c);
    int deepest = 1;
    for (size_t i = 0; i < c.children.size(); ++i) {
      const ChildDef& ch = c.children[i];
      if (ch.text) continue;
      const ClipClass& k = *classes_.at(ch.className);
      // An open class has no entry in `depth_` yet, so without this test first the walk would
      // enter it again.
      if (std::find(open_.begin(), open_.end(), &k) != open_.end()) return cycle(c, i, k);
      if (!depth_.count(&k) && !visit(k)) return false;
      deepest = std::max(deepest, 1 + depth_[&k]);
    }
    open_.pop_back();
    // The test on entry sees only the open chain. A class whose child was measured earlier at 32
    // comes to 33 here, even with nothing else open.
    if (deepest > kMaxClipDepth) return tooDeep(c);
    depth_[&c] = deepest;
    return true;
  }

  bool cycle(const ClipClass& c, size_t i, const ClipClass& again) {
    std::string chain;
    // The chain starts at the repeated class: with A, B and C open and C holding B, the text reads
    // "B -> C -> B".
    for (auto it = std::find(open_.begin(), open_.end(), &again); it != open_.end(); ++it)
      chain += (*it)->name + " -> ";
    *error_ = {c.file, c.name, childField(i, c.children[i]) + ".class", "contains itself: " + chain + again.name};
    return false;
  }

  bool tooDeep(const ClipClass& top) {
    *error_ = {top.file, top.name, "children",
               "clips nest more than " + std::to_string(kMaxClipDepth) + " deep below this class"};
    return false;
  }

  const Classes& classes_;
  AssetError* error_;
  std::vector<const ClipClass*> open_;
  std::map<const ClipClass*, int> depth_;
};

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
    out.push_back(path.substr(start, dot - start));
  // The last piece is added even when empty, so there is at least one part and `below` can start
  // at index 0.
  out.push_back(path.substr(start));
  return out;
}

// One needed child path of a code class, followed through every child of each name on the way (in any of
// its states: the code may meet any of them).
class NeedWalk {
 public:
  NeedWalk(const Classes& classes, const ClipClass& top, const std::string& code, const std::string& path,
           AssetError* error)
      : classes_(classes), top_(top), code_(code), path_(path), parts_(splitPath(path)), error_(error) {}

  // Children of one name may stand in different spans, so the loop goes on after a match. For
  // "mv30.box1", each child named mv30 must itself hold a box1.
  bool below(const ClipClass& c, size_t i) {
    bool found = false;
    for (const ChildDef& ch : c.children) {
      if (ch.name != parts_[i]) continue;
      found = true;
      if (i + 1 == parts_.size()) continue;
      if (ch.text) return fail(c, "'" + ch.name + "' is a text field, with no children");
      if (!below(*classes_.at(ch.className), i + 1)) return false;
    }
    return found || fail(c, "no child '" + parts_[i] + "' in any state");
  }

 private:
  bool fail(const ClipClass& c, const std::string& why) {
    std::string of = &c == &top_ ? "" : " of clip '" + top_.name + "'";
    *error_ = {c.file, c.name, "children",
               why + ": code class '" + code_ + "'" + of + " needs the child '" + path_ + "'"};
    return false;
  }

  const Classes& classes_;
  const ClipClass& top_;
  const std::string& code_;
  const std::string& path_;
  std::vector<std::string> parts_;
  AssetError* error_;
};

bool checkNeeds(const Classes& classes, const CodeClasses& code, AssetError* error) {
  for (const auto& [name, c] : classes) {
    // A clip without a code name is looked up under its own class name.
    const std::string& key = c->code.empty() ? name : c->code;
    for (const std::string& path : code.needs(key))
      if (!NeedWalk(classes, *c, key, path, error).below(*c, 0)) return false;
    for (const std::string& label : code.labels(key)) {
      // `stateOf` gives 0 for a label the clip lacks; real states start at 1.
      if (c->stateOf(label) != 0) continue;
      *error = {c->file, name, "labels",
                "code class '" + key + "' goes to the label '" + label + "', which the clip lacks"};
      return false;
    }
  }
  return true;
}

}  // namespace

bool checkClassGraph(const Classes& classes, const CodeClasses& code, AssetError* error) {
  return checkReferences(classes, code, error) && NestingWalk(classes, error).all() && checkNeeds(classes, code, error);
}

}  // namespace bg
