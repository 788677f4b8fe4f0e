/*
 * Computes colours with components from 0 to 1, owns the cairo surface that pictures are painted
 * on, and provides the helpers that build and paint shapes. Painting works in two steps on state
 * held by the cairo context: a path helper appends to the current path, then a paint helper sets
 * the source and draws it. fillWith and strokeWith keep the path, so a caller must clear it before
 * the next shape or both get painted together; paintShape and centredText clear it themselves. The
 * gradient helpers set just the source, which a later setColour replaces.
 */
#include "canvas.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

// Bits above the low 24 are ignored; 0x5fb8f5 gives r = 95 / 255, about 0.373.
Rgb hex(std::uint32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Alpha is kept. With f = 0.5 a component of 0.2 becomes 0.6, with f = -0.5 it becomes 0.1; f
// outside -1..1 would leave the 0..1 range.
Rgb shade(Rgb c, double f) {
  if (f >= 0) return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
  return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), c.a};
}

Rgb withAlpha(Rgb c, double a) { return {c.r, c.g, c.b, a}; }

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // cairo_create on a failed surface returns a context carrying the error, so this one check
  // covers both calls.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot make a picture");
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::savePng(const std::filesystem::path& file) const {
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png(surface_, file.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + file.string());
}

void Canvas::saveJpeg(const std::filesystem::path& file, int quality) const {
  // Cairo may still hold pending drawing, which must reach the pixel memory before it is read
  // directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::vector<unsigned char> rgb(static_cast<size_t>(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    // The stride counts bytes and may include padding, so the row is found from the byte pointer
    // before the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      // Cairo keeps premultiplied ARGB in native order, which is the colour over black.
      const std::uint32_t p = row[x];
      unsigned char* out = &rgb[(static_cast<size_t>(y) * width_ + x) * 3];
      out[0] = (p >> 16) & 0xff;
      out[1] = (p >> 8) & 0xff;
      out[2] = p & 0xff;
    }
  }
  if (!stbi_write_jpg(file.c_str(), width_, height_, 3, rgb.data(), quality))
    throw std::runtime_error("cannot write " + file.string());
}

// The transform adds to the current one, so callers wrap it in save and restore. With the origin
// at (100, 100), design point (10, 20) lands on pixel (110, 80).
void designSpace(cairo_t* cr, double cx, double cy) {
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, -1);
}

void setColour(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillWith(cairo_t* cr, Rgb c) {
  setColour(cr, c);
  cairo_fill_preserve(cr);
}

void strokeWith(cairo_t* cr, Rgb c, double width) {
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke_preserve(cr);
}

void paintShape(cairo_t* cr, Rgb fill, Rgb line, double lineWidth) {
  fillWith(cr, fill);
  if (lineWidth > 0) strokeWith(cr, line, lineWidth);
  cairo_new_path(cr);
}

void verticalGradient(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
  cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
  cairo_set_source(cr, p);
  // The context keeps its own reference to the pattern, so ours can be dropped here.
  cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void circlePath(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  // The path survives the restore but the scaling does not, so a later stroke has even width. rx
  // and ry must be non-zero, as cairo rejects a singular matrix.
  cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Opposite corners may not overlap: a box 10 wide with r = 8 gets r = 5.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Pt>& pts) {
  cairo_new_sub_path(cr);
  for (const Pt& p : pts) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

void smoothPolygonPath(cairo_t* cr, const std::vector<Pt>& pts, double round) {
  const size_t n = pts.size();
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < n; ++i) {
    const Pt& prev = pts[(i + n - 1) % n];
    const Pt& cur = pts[i];
    const Pt& next = pts[(i + 1) % n];
    const double lp = std::hypot(cur.x - prev.x, cur.y - prev.y);
    const double ln = std::hypot(next.x - cur.x, next.y - cur.y);
    // Half an edge at most, so the curves of neighbouring corners cannot cross. Edges of 10 and 30
    // with round = 8 give r = 5.
    const double r = std::min({round, lp / 2, ln / 2});
    // Repeated points make lp or ln zero; leaving here avoids dividing by it below.
    if (r < 1e-6) {
      cairo_line_to(cr, cur.x, cur.y);
      continue;
    }
    const Pt a{cur.x + (prev.x - cur.x) * r / lp, cur.y + (prev.y - cur.y) * r / lp};
    const Pt b{cur.x + (next.x - cur.x) * r / ln, cur.y + (next.y - cur.y) * r / ln};
    cairo_line_to(cr, a.x, a.y);
    // Both control points sit on the corner, which pulls the curve towards it without reaching it.
    cairo_curve_to(cr, cur.x, cur.y, cur.x, cur.y, b.x, b.y);
  }
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // Ten corners, 36 degrees apart, alternate between outer and inner. The first points to
    // smaller y, which is up in pixel space and down in design space.
    const double a = rotation - M_PI / 2 + i * M_PI / 5;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

namespace {
void textPath(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Centres the inked box, not the advance width. With width 40, bearing 2 and cx = 100 the pen
  // starts at 78 and the ink spans 80 to 120.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, text.c_str());
}
}  // namespace

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                 Rgb outline, double outlineWidth) {
  cairo_save(cr);
  cairo_new_path(cr);
  textPath(cr, text, cx, cy, size);
  if (outlineWidth > 0) {
    setColour(cr, outline);
    // The fill painted afterwards covers the inner half of the stroke, so doubling leaves
    // outlineWidth showing outside the letters.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_stroke_preserve(cr);
  }
  setColour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void fittedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
                Rgb fill, Rgb outline, double outlineWidth) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  const double w = ext.width + 2 * outlineWidth;
  if (w > maxWidth) size *= maxWidth / w;
  centredText(cr, text, cx, cy, size, fill, outline, outlineWidth);
}

void dropShadow(cairo_t* cr, double dx, double dy, double alpha) {
  cairo_save(cr);
  // Filling consumes the path, and cairo_save does not store it. The copy is appended once under
  // the shifted transform and again after the restore, back in its first position.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_translate(cr, dx, dy);
  cairo_append_path(cr, path);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

// One xorshift step, then the 32-bit state is scaled to lo..hi; a state of 2147483648 gives the
// midpoint. Changing the shifts, their order or the number of calls changes every later draw.
double Dice::uniform(double lo, double hi) {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return lo + (hi - lo) * (state_ / 4294967296.0);
}

// Both ends are included: for 1 to 6 the draw stays just below 6, truncates to 0..5 and is shifted
// to 1..6.
int Dice::integer(int lo, int hi) { return lo + static_cast<int>(uniform(0, hi - lo + 1 - 1e-9)); }

}  // namespace assetgen
