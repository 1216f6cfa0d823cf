#include "platform/render/svg/painter.h"

#include <algorithm>
#include <cmath>

namespace bg::svg {

namespace {

cairo_matrix_t toCairo(const Matrix& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.e, m.f);
  return c;
}

// A transform that maps the plane onto a line or a point draws nothing (and would break cairo's state).
bool invertible(const Matrix& m) {
  double det = m.a * m.d - m.b * m.c;
  return std::isfinite(det) && det != 0 && std::isfinite(m.e) && std::isfinite(m.f);
}

void appendPath(cairo_t* cr, const Path& path) {
  for (const PathOp& op : path.ops()) {
    const double* p = op.p;
    switch (op.kind) {
      case PathOp::Kind::Move: cairo_move_to(cr, p[0], p[1]); break;
      case PathOp::Kind::Line: cairo_line_to(cr, p[0], p[1]); break;
      case PathOp::Kind::Cubic: cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]); break;
      case PathOp::Kind::Close: cairo_close_path(cr); break;
    }
  }
}

class Painter {
 public:
  Painter(cairo_t* cr, const Document& doc) : cr_(cr), doc_(doc) {}

  void node(const Node& n) {
    if (n.opacity <= 0 || !invertible(n.transform)) return;
    cairo_save(cr_);
    cairo_matrix_t m = toCairo(n.transform);
    cairo_transform(cr_, &m);
    if (n.clip >= 0) clipTo(doc_.clips[size_t(n.clip)]);
    // Below full opacity the element is drawn whole on its own, then laid on with its alpha.
    bool layer = n.opacity < 1;
    if (layer) cairo_push_group(cr_);
    if (n.shape) shape(n);
    for (const Node& c : n.children) node(c);
    if (layer) {
      cairo_pop_group_to_source(cr_);
      cairo_paint_with_alpha(cr_, n.opacity);
    }
    cairo_restore(cr_);
  }

 private:
  // Clips to the union of the clip path's outlines, in the current user space.
  void clipTo(const ClipPath& clip) {
    cairo_new_path(cr_);
    bool evenOdd = false;
    for (const Node& s : clip.shapes) {
      if (!invertible(s.transform) || !invertible(clip.transform)) continue;
      cairo_save(cr_);
      cairo_matrix_t outer = toCairo(clip.transform), inner = toCairo(s.transform);
      cairo_transform(cr_, &outer);
      cairo_transform(cr_, &inner);
      appendPath(cr_, s.path);
      cairo_restore(cr_);
      evenOdd = s.style.clipEvenOdd;
    }
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
  }

  void shape(const Node& n) {
    if (n.path.empty()) return;
    const Style& s = n.style;
    cairo_new_path(cr_);
    appendPath(cr_, n.path);
    if (setSource(s.fill, s.fillOpacity)) {
      cairo_set_fill_rule(cr_, s.fillEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_fill_preserve(cr_);
    }
    if (s.strokeWidth > 0 && setSource(s.stroke, s.strokeOpacity)) {
      cairo_set_line_width(cr_, s.strokeWidth);
      cairo_set_line_cap(cr_, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                              : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr_, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                               : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
      cairo_set_miter_limit(cr_, s.miterLimit);
      cairo_set_dash(cr_, s.dashes.data(), int(s.dashes.size()), s.dashOffset);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }

  // Sets the paint as cairo's source, over the current path for a gradient in the shape's box. False when
  // it paints nothing.
  bool setSource(const Paint& p, double opacity) {
    if (p.kind == Paint::Kind::None || opacity <= 0) return false;
    if (p.kind == Paint::Kind::Colour) {
      cairo_set_source_rgba(cr_, p.colour.r, p.colour.g, p.colour.b, p.colour.a * opacity);
      return true;
    }
    const Gradient& g = doc_.gradients[size_t(p.gradient)];
    if (g.stops.empty()) return false;
    // The pattern's matrix maps user space to the gradient's own: the inverse of box (if any), then transform.
    Matrix toUser = g.transform;
    if (!g.userSpace) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
      if (x1 <= x0 || y1 <= y0) return false;  // a box with no area has no fractions
      toUser = multiply(Matrix{x1 - x0, 0, 0, y1 - y0, x0, y0}, toUser);
    }
    if (!invertible(toUser)) return false;
    cairo_pattern_t* pat = cairo_pattern_create_linear(g.x1, g.y1, g.x2, g.y2);
    for (const GradientStop& st : g.stops)
      cairo_pattern_add_color_stop_rgba(pat, st.offset, st.colour.r, st.colour.g, st.colour.b, st.colour.a * opacity);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_matrix_t m = toCairo(toUser);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(pat, &m);
    cairo_set_source(cr_, pat);
    cairo_pattern_destroy(pat);
    return true;
  }

  cairo_t* cr_;
  const Document& doc_;
};

}  // namespace

void paintSvg(cairo_t* cr, const Document& doc, double width, double height) {
  double scale = std::min(width / doc.viewW, height / doc.viewH);
  cairo_save(cr);
  cairo_translate(cr, (width - doc.viewW * scale) / 2 - doc.viewX * scale,
                  (height - doc.viewH * scale) / 2 - doc.viewY * scale);
  cairo_scale(cr, scale, scale);
  Painter(cr, doc).node(doc.root);
  cairo_restore(cr);
}

}  // namespace bg::svg
