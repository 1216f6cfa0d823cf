#pragma once
// A parsed drawing of our SVG subset, ready to paint: groups and shapes with their styles already inherited,
// shapes already outlines, gradients and clip paths resolved to indices. Read by readSvgDocument
// (svg/reader.cpp), drawn by paintSvg (svg/painter.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/svg/path.h"
#include "platform/render/svg/values.h"

namespace bg::svg {

/// What fills or strokes a shape.
struct Paint {
  enum class Kind : unsigned char { None, Colour, Gradient };
  Kind kind = Kind::None;
  Colour colour;
  int gradient = -1;  // index into Document::gradients
};

/// The ends of stroked lines.
enum class LineCap : unsigned char { Butt, Round, Square };
/// The corners of stroked lines.
enum class LineJoin : unsigned char { Miter, Round, Bevel };

/// A shape's computed style: what SVG inherits from the enclosing groups, with the shape's own values on top.
struct Style {
  Paint fill{Paint::Kind::Colour, {0, 0, 0, 1}, -1};  // black unless told
  Paint stroke;
  double fillOpacity = 1, strokeOpacity = 1;
  double strokeWidth = 1, miterLimit = 4, dashOffset = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  std::vector<double> dashes;  // empty: solid
  bool fillEvenOdd = false, clipEvenOdd = false;
};

/// A group or a shape. A group with `opacity` below 1 is drawn apart and laid on with that alpha.
struct Node {
  Matrix transform;
  double opacity = 1;
  int clip = -1;  // index into Document::clips, or none
  bool shape = false;
  Style style;  // a shape's
  Path path;    // a shape's outline in its own user space
  std::vector<Node> children;
};

/// One colour of a gradient at `offset` (0..1, never below the one before).
struct GradientStop {
  double offset = 0;
  Colour colour;
};

/// A linear gradient from (x1, y1) to (x2, y2), padded beyond its ends; in the shape's user space, or in
/// fractions of its bounding box when not `userSpace`.
struct Gradient {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
  bool userSpace = false;
  Matrix transform;
  std::vector<GradientStop> stops;
};

/// A clip path: the union of its shapes' outlines, each with its transform and clip rule, in the user space
/// of the element it clips.
struct ClipPath {
  Matrix transform;
  std::vector<Node> shapes;
};

/// A whole drawing: its design size and view box, its content and the definitions the content refers to.
struct Document {
  double width = 0, height = 0;
  double viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  Node root;
  std::vector<Gradient> gradients;
  std::vector<ClipPath> clips;
};

/// Parses `bytes` into `doc`. False with `error` set (the line and what is wrong or not supported) for
/// malformed XML and for anything outside the subset: an unknown element or attribute, a value not read,
/// text, a reference to a missing id.
bool readSvgDocument(const std::vector<uint8_t>& bytes, Document* doc, std::string* error);

}  // namespace bg::svg
