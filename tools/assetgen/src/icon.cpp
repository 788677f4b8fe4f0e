// The desktop icon: car 1 on a green hill under a blue sky, on a rounded square, drawn for each
// size a desktop asks for (small sizes get relatively thicker outlines from cairo's own scaling).
#include "icon.hpp"

#include "canvas.hpp"
#include "motifs.hpp"
#include "vehicles.hpp"

namespace assetgen {

void drawIcon(Canvas& c) {
  using namespace palette;
  cairo_t* cr = c.cr();
  const double s = c.width();
  cairo_save(cr);
  cairo_scale(cr, s / 256.0, s / 256.0);
  roundRectPath(cr, 8, 8, 240, 240, 44);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  verticalGradient(cr, 8, hex(0x5fb8f5), 248, hex(0xcdeeff));
  cairo_fill(cr);
  circlePath(cr, 196, 62, 24);
  fillWith(cr, gold);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 190);
  cairo_curve_to(cr, 70, 150, 170, 160, 256, 182);
  cairo_line_to(cr, 256, 256);
  cairo_line_to(cr, 0, 256);
  cairo_close_path(cr);
  fillWith(cr, green);
  cairo_new_path(cr);
  cairo_restore(cr);
  roundRectPath(cr, 8, 8, 240, 240, 44);
  strokeWith(cr, shade(blue, -0.45), 6);
  cairo_new_path(cr);

  const CarInfo& car = cars()[0];
  double x0, y0, x1, y1;
  assembledCarExtents(car, x0, y0, x1, y1);
  const double scale = 190.0 / (x1 - x0);
  cairo_save(cr);
  designSpace(cr, 128 - (x0 + x1) * 0.5 * scale, 190 + y0 * scale);
  cairo_scale(cr, scale, scale);
  drawAssembledCar(cr, car);
  cairo_restore(cr);
  cairo_restore(cr);
}

std::vector<std::filesystem::path> writeIcons(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> written;
  for (int size : kIconSizes) {
    Canvas c(size, size);
    drawIcon(c);
    const auto file = dir / ("critterdrive-" + std::to_string(size) + ".png");
    c.savePng(file);
    written.push_back(file);
  }
  return written;
}

}  // namespace assetgen
