#pragma once
// An outline as the painter draws it: moves, lines, cubic curves and closes in user space. Quadratic curves
// and elliptical arcs are turned into cubic curves as they are added, so the painter knows four operations.
#include <vector>

namespace bg::svg {

/// One operation of an outline; `p` holds its points (a cubic: two controls, then the end point).
struct PathOp {
  enum class Kind : unsigned char { Move, Line, Cubic, Close };
  Kind kind = Kind::Move;
  double p[6] = {};
};

/// An outline under construction, with SVG's current point and the start of the current subpath.
class Path {
 public:
  /// Starts a subpath at (x, y).
  void moveTo(double x, double y);
  /// A straight line from the current point.
  void lineTo(double x, double y);
  /// A cubic curve from the current point through controls (x1, y1) and (x2, y2).
  void cubicTo(double x1, double y1, double x2, double y2, double x, double y);
  /// A quadratic curve from the current point with control (qx, qy), added as the equal cubic.
  void quadTo(double qx, double qy, double x, double y);
  /// SVG's elliptical arc from the current point to (x, y): radii `rx`, `ry`, the ellipse turned `degrees`,
  /// the large or small arc, clockwise or not in SVG's sense (`sweep`). Radii too small to reach are grown as
  /// SVG asks; a zero radius draws a line.
  void arcTo(double rx, double ry, double degrees, bool large, bool sweep, double x, double y);
  /// Closes the current subpath; the current point goes back to its start.
  void close();

  /// Whether any operation has been added.
  bool empty() const { return ops_.empty(); }
  /// Whether an operation other than close has a current point to start from.
  bool started() const { return started_; }
  /// The current point.
  double x() const { return x_; }
  /// The current point.
  double y() const { return y_; }
  /// The operations in order.
  const std::vector<PathOp>& ops() const { return ops_; }

 private:
  std::vector<PathOp> ops_;
  double x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
  bool started_ = false;
};

/// The outline of an axis-aligned ellipse, as four quarter arcs starting at its rightmost point.
Path ellipsePath(double cx, double cy, double rx, double ry);

/// The outline of a rectangle with corners rounded by `rx`, `ry` (already clamped to half the sides).
Path rectPath(double x, double y, double w, double h, double rx, double ry);

}  // namespace bg::svg
