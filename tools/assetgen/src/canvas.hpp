// A cairo picture and the small drawing vocabulary every asset is painted with.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue.hpp"

namespace assetgen {

/// A colour with alpha, components 0..1.
struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
};
/// 0xRRGGBB.
Rgb hex(std::uint32_t rgb, double alpha = 1);
/// Towards white (f > 0) or towards black (f < 0) by |f|.
Rgb shade(Rgb c, double f);
Rgb withAlpha(Rgb c, double a);
Rgb mix(Rgb a, Rgb b, double t);

/// An ARGB picture in pixels, origin top-left; owns its cairo surface and context.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  void savePng(const std::filesystem::path& file) const;
  /// JPEG of the picture laid over opaque black (JPEG has no alpha).
  void saveJpeg(const std::filesystem::path& file, int quality) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

/// Turns the context into design space: origin at (cx, cy) pixels, y up, one unit per pixel.
void designSpace(cairo_t* cr, double cx, double cy);

void setColour(cairo_t* cr, Rgb c);
void fillWith(cairo_t* cr, Rgb c);       ///< fill and keep the path
void strokeWith(cairo_t* cr, Rgb c, double width);  ///< stroke and keep the path
/// Fill, then outline in a darker shade, consuming the path.
void paintShape(cairo_t* cr, Rgb fill, Rgb line, double lineWidth);
/// Vertical linear gradient source from y0 (c0) to y1 (c1), in current user space.
void verticalGradient(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1);
void radialGradient(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer);

void circlePath(cairo_t* cr, double x, double y, double r);
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
/// Closed polygon whose corners are rounded by up to `round` (limited by half of each edge).
void smoothPolygonPath(cairo_t* cr, const std::vector<Pt>& pts, double round);
void polygonPath(cairo_t* cr, const std::vector<Pt>& pts);
/// A five-pointed star.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double rotation = 0);

/// Bold text centred on (cx, cy) in pixel space (y down), outlined for legibility on any backdrop.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
                 Rgb outline, double outlineWidth);
/// As centredText, shrinking the size until the text fits within maxWidth.
void fittedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
                Rgb fill, Rgb outline, double outlineWidth);

/// Soft dark shadow of the current path, offset down-right; keeps the path.
void dropShadow(cairo_t* cr, double dx, double dy, double alpha);

/// Deterministic random numbers, so a rebuild makes byte-identical pictures.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  double uniform(double lo, double hi);
  int integer(int lo, int hi);

 private:
  std::uint32_t state_;
};

}  // namespace assetgen
