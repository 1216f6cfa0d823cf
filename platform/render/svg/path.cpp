/*
 * Builds outlines as an ordered list of operations while tracking the current point and the start
 * of the open subpath. Quadratics and arcs reduce to cubicTo or lineTo, which append the operation
 * and advance the current point, so each new segment starts where the last one ended. A subpath
 * therefore has to begin with moveTo. The ellipse and rectangle builders use the same calls and
 * close their outline.
 */
#include "platform/render/svg/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bg::svg {

namespace {

// The signed angle from (ux, uy) to (vx, vy).
double angleBetween(double ux, double uy, double vx, double vy) {
  // The cross and dot products give an angle from -pi to pi without normalising the vectors; (1,
  // 0) to (0, 1) is +pi/2.
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

}  // namespace

void Path::moveTo(double x, double y) {
  ops_.push_back({PathOp::Kind::Move, {x, y}});
  x_ = startX_ = x;
  y_ = startY_ = y;
  started_ = true;
}

void Path::lineTo(double x, double y) {
  ops_.push_back({PathOp::Kind::Line, {x, y}});
  x_ = x;
  y_ = y;
}

void Path::cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
  ops_.push_back({PathOp::Kind::Cubic, {x1, y1, x2, y2, x, y}});
  x_ = x;
  y_ = y;
}

void Path::quadTo(double qx, double qy, double x, double y) {
  // The cubic with the same curve has its controls two thirds of the way to the quadratic's control.
  constexpr double k = 2.0 / 3.0;
  // From 0 with control 3 and end 6, the cubic controls fall at 2 and 4.
  cubicTo(x_ + k * (qx - x_), y_ + k * (qy - y_), x + k * (qx - x), y + k * (qy - y), x, y);
}

void Path::arcTo(double rx, double ry, double degrees, bool large, bool sweep, double x, double y) {
  double x1 = x_, y1 = y_;
  if (x1 == x && y1 == y) return;  // an arc to its own start draws nothing
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0) {
    lineTo(x, y);
    return;
  }
  // The centre of the ellipse from its end points (SVG's conversion from end points to a centre).
  double phi = degrees * std::numbers::pi / 180, cs = std::cos(phi), sn = std::sin(phi);
  double hx = (x1 - x) / 2, hy = (y1 - y) / 2;
  double xp = cs * hx + sn * hy, yp = -sn * hx + cs * hy;
  double grow = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  // Above 1 the ellipse cannot span both ends. Radii of 5 across a distance of 20 give 4, so both
  // double to 10 and the centre lands midway.
  if (grow > 1) {
    rx *= std::sqrt(grow);
    ry *= std::sqrt(grow);
  }
  double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  double den = rx * rx * yp * yp + ry * ry * xp * xp;
  // Rounding can push the quotient just below zero once the radii have grown, hence the clamp. The
  // sign picks between the two possible centres.
  double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
  double cxp = coef * rx * yp / ry, cyp = -coef * ry * xp / rx;
  double cx = cs * cxp - sn * cyp + (x1 + x) / 2, cy = sn * cxp + cs * cyp + (y1 + y) / 2;
  double start = angleBetween(1, 0, (xp - cxp) / rx, (yp - cyp) / ry);
  double delta = angleBetween((xp - cxp) / rx, (yp - cyp) / ry, (-xp - cxp) / rx, (-yp - cyp) / ry);
  // The angle found is the short way round; a full turn is added or taken off to match the sweep,
  // so -pi/2 with sweep becomes 3pi/2.
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  // At most a quarter turn a cubic, each the usual circle approximation mapped onto the ellipse.
  int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  double step = delta / pieces, t = 4.0 / 3.0 * std::tan(step / 4);
  auto mapX = [&](double u, double v) { return cx + rx * cs * u - ry * sn * v; };
  auto mapY = [&](double u, double v) { return cy + rx * sn * u + ry * cs * v; };
  for (int i = 0; i < pieces; ++i) {
    double a0 = start + step * i, a1 = a0 + step;
    double u0 = std::cos(a0), v0 = std::sin(a0), u1 = std::cos(a1), v1 = std::sin(a1);
    double c1u = u0 - t * v0, c1v = v0 + t * u0, c2u = u1 + t * v1, c2v = v1 - t * u1;
    // The last piece ends on the exact point asked for, so rounding does not shift the following
    // segment.
    bool last = i == pieces - 1;
    cubicTo(mapX(c1u, c1v), mapY(c1u, c1v), mapX(c2u, c2v), mapY(c2u, c2v), last ? x : mapX(u1, v1),
            last ? y : mapY(u1, v1));
  }
}

void Path::close() {
  ops_.push_back({PathOp::Kind::Close, {}});
  // started_ stays set, so drawing may go on from here without a new move.
  x_ = startX_;
  y_ = startY_;
}

Path ellipsePath(double cx, double cy, double rx, double ry) {
  Path p;
  p.moveTo(cx + rx, cy);
  p.arcTo(rx, ry, 0, false, true, cx, cy + ry);
  p.arcTo(rx, ry, 0, false, true, cx - rx, cy);
  p.arcTo(rx, ry, 0, false, true, cx, cy - ry);
  p.arcTo(rx, ry, 0, false, true, cx + rx, cy);
  p.close();
  return p;
}

Path rectPath(double x, double y, double w, double h, double rx, double ry) {
  Path p;
  // One radius of zero or less is enough to make all corners square.
  if (rx <= 0 || ry <= 0) {
    p.moveTo(x, y);
    p.lineTo(x + w, y);
    p.lineTo(x + w, y + h);
    p.lineTo(x, y + h);
    p.close();
    return p;
  }
  p.moveTo(x + rx, y);
  p.lineTo(x + w - rx, y);
  p.arcTo(rx, ry, 0, false, true, x + w, y + ry);
  p.lineTo(x + w, y + h - ry);
  p.arcTo(rx, ry, 0, false, true, x + w - rx, y + h);
  p.lineTo(x + rx, y + h);
  p.arcTo(rx, ry, 0, false, true, x, y + h - ry);
  p.lineTo(x, y + ry);
  p.arcTo(rx, ry, 0, false, true, x + rx, y);
  p.close();
  return p;
}

}  // namespace bg::svg
