#pragma once
// The definition of a clip class as read from assets/clips/*.json: its states, labels, pictures and children
// with the spans of states they live in and their keyframes. Shared, read-only, by every instance.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bg {

class Picture;

/// Display properties of a placed picture or child, in its parent's coordinates.
struct Placement {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
};

/// A change of some placement properties at one state; values between keys are interpolated linearly.
struct Keyframe {
  int state = 1;
  std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
  std::optional<bool> visible;
};

/// Interpolated placement at `state` from a base placement and its keys (keys sorted by state).
Placement placementAt(const Placement& base, const std::vector<Keyframe>& keys, int state);

/// States [from, to] during which a picture or child exists.
struct Span {
  int from = 1, to = 1;
  bool contains(int s) const { return s >= from && s <= to; }
};

/// A picture drawn by the clip itself, beneath its children.
struct ArtDef {
  std::string file;                  // file under assets/art/
  std::shared_ptr<Picture> picture;  // resolved at load
  Span span;
  Placement at;  // position of the picture's top-left corner (after anchor)
  std::vector<Keyframe> keys;
};

enum class TextAlign { Left, Center, Right };

/// A read-only text field.
struct TextDef {
  std::string font;             // file under assets/fonts/
  int size = 16;                // design pixels
  uint32_t color = 0xFFFFFFFF;  // 0xRRGGBBAA
  TextAlign align = TextAlign::Left;
  double width = 100, height = 24;  // the field's box in design pixels
  bool bold = false;
  std::string value;  // initial text
};

/// A named child instance: either a clip of another class or a text field.
struct ChildDef {
  std::string name;
  std::string className;  // empty for a text field
  std::optional<TextDef> text;
  Span span;
  Placement at;
  std::vector<Keyframe> keys;  // animated placement; a child with no keys keeps what code gives it
};

/// One clip class.
struct ClipClass {
  std::string name;
  std::string code;  // name of the code class that extends it, empty for art-only clips
  std::string file;  // asset file it came from, for messages
  int states = 1;
  bool autoplay = false;  // plays on from state 1 when built, instead of stopping there
  std::map<int, std::string> labelsByState;
  std::unordered_map<std::string, int> stateByLabel;
  std::vector<ArtDef> art;
  std::vector<ChildDef> children;

  /// Label of the last labelled state at or before `state`, or "" when there is none.
  const std::string& labelAt(int state) const;
  /// State of `label`, or 0 when the class has no such label.
  int stateOf(const std::string& label) const;
};

}  // namespace bg
