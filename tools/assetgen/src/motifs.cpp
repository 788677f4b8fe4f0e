/*
 * Paints the artwork shared between pictures, from tyres, coins and padlocks to button faces,
 * panels and speech bubbles, straight onto a cairo context. Shapes are layered from back to front,
 * typically shadow, body, rim and then highlight, so the order of the steps decides what stays
 * visible. Sizes derive from the radius, width or box passed in, and many line widths have a lower
 * limit that keeps small drawings legible. Nothing is stored between calls, but the context's
 * path, colour and line width are overwritten.
 */
#include "motifs.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

void drawTyre(cairo_t* cr, double cx, double cy, double r, Rgb hub) {
  const Rgb rubber = hex(0x2b2b30);
  circlePath(cr, cx, cy, r);
  paintShape(cr, rubber, hex(0x111114), std::max(1.0, r * 0.06));
  // Tread blocks round the rim make the turning visible.
  const int blocks = std::max(8, static_cast<int>(r * 0.7));
  setColour(cr, hex(0x45454d));
  cairo_set_line_width(cr, std::max(1.0, r * 0.1));
  // The number of blocks grows with the radius but never drops below 8: r = 40 gives 28, while r =
  // 10 would give 7 and gets 8.
  for (int i = 0; i < blocks; ++i) {
    const double a = 2 * M_PI * i / blocks;
    cairo_move_to(cr, cx + std::cos(a) * r * 0.78, cy + std::sin(a) * r * 0.78);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.93, cy + std::sin(a) * r * 0.93);
  }
  cairo_stroke(cr);
  circlePath(cr, cx, cy, r * 0.58);
  radialGradient(cr, cx - r * 0.2, cy - r * 0.2, r * 0.7, shade(hub, 0.45), shade(hub, -0.15));
  cairo_fill_preserve(cr);
  strokeWith(cr, shade(hub, -0.45), std::max(1.0, r * 0.06));
  cairo_new_path(cr);
  const int bolts = 5;
  for (int i = 0; i < bolts; ++i) {
    const double a = 2 * M_PI * i / bolts - M_PI / 2;
    circlePath(cr, cx + std::cos(a) * r * 0.33, cy + std::sin(a) * r * 0.33, std::max(0.8, r * 0.07));
  }
  setColour(cr, shade(hub, -0.5));
  cairo_fill(cr);
  circlePath(cr, cx, cy, r * 0.14);
  paintShape(cr, shade(hub, 0.6), shade(hub, -0.5), std::max(0.6, r * 0.03));
}

void drawCoin(cairo_t* cr, double cx, double cy, double r) {
  circlePath(cr, cx, cy, r);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 1.3, hex(0xfff3a0), hex(0xf0a400));
  cairo_fill_preserve(cr);
  strokeWith(cr, hex(0xb87400), std::max(1.0, r * 0.1));
  cairo_new_path(cr);
  circlePath(cr, cx, cy, r * 0.72);
  strokeWith(cr, hex(0xd99000), std::max(1.0, r * 0.06));
  cairo_new_path(cr);
  starPath(cr, cx, cy, r * 0.5, r * 0.22);
  fillWith(cr, hex(0xffe45c));
  strokeWith(cr, hex(0xc98300), std::max(0.8, r * 0.05));
  cairo_new_path(cr);
  ellipsePath(cr, cx - r * 0.35, cy - r * 0.45, r * 0.25, r * 0.12, -0.6);
  setColour(cr, withAlpha(palette::white, 0.7));
  cairo_fill(cr);
}

// `w` is the body's width and (cx, cy) roughly the middle of body and shackle together. For w =
// 100, h is 80 and `top` is cy - 16: the shackle peaks near cy - 46 and the body runs from cy - 12
// to cy + 52.
void drawPadlock(cairo_t* cr, double cx, double cy, double w) {
  const double h = w * 0.8;
  const double top = cy - h * 0.2;
  // Shackle.
  cairo_new_path(cr);
  cairo_arc(cr, cx, top, w * 0.3, M_PI, 2 * M_PI);
  cairo_line_to(cr, cx + w * 0.3, top + h * 0.2);
  cairo_move_to(cr, cx - w * 0.3, top + h * 0.2);
  cairo_line_to(cr, cx - w * 0.3, top);
  setColour(cr, hex(0x5a5a66));
  cairo_set_line_width(cr, w * 0.17);
  // Keeps the path so that the narrower light stroke can run over the dark one, leaving a rim of
  // 0.04 w on each side. The body is painted afterwards and hides the ends of the legs.
  cairo_stroke_preserve(cr);
  setColour(cr, hex(0xb8bcc8));
  cairo_set_line_width(cr, w * 0.09);
  cairo_stroke(cr);
  // Body.
  roundRectPath(cr, cx - w / 2, top + h * 0.05, w, h * 0.8, w * 0.16);
  dropShadow(cr, w * 0.04, w * 0.05, 0.3);
  verticalGradient(cr, top, hex(0xffd84a), top + h, hex(0xe09000));
  cairo_fill_preserve(cr);
  strokeWith(cr, hex(0x8a5a00), w * 0.05);
  cairo_new_path(cr);
  // Keyhole.
  const double ky = top + h * 0.4;
  circlePath(cr, cx, ky, w * 0.1);
  cairo_move_to(cr, cx - w * 0.05, ky);
  cairo_line_to(cr, cx - w * 0.08, ky + h * 0.3);
  cairo_line_to(cr, cx + w * 0.08, ky + h * 0.3);
  cairo_line_to(cr, cx + w * 0.05, ky);
  cairo_close_path(cr);
  setColour(cr, hex(0x5a3a00));
  cairo_fill(cr);
  roundRectPath(cr, cx - w * 0.38, top + h * 0.1, w * 0.18, h * 0.25, w * 0.06);
  setColour(cr, withAlpha(palette::white, 0.45));
  cairo_fill(cr);
}

// `lookX` shifts the pupil sideways in units of r and has no effect on a closed eye. The white is
// 0.85 r wide each way and the pupil 0.52 r, so values beyond about 0.33 push the pupil over the
// edge.
void drawEye(cairo_t* cr, double cx, double cy, double r, bool closed, double lookX) {
  if (closed) {
    cairo_new_path(cr);
    // Runs through decreasing angles from -0.3 to about -2.84, the short way past -pi/2. Plain
    // cairo_arc would add a full turn to the end angle and draw the long way round.
    cairo_arc_negative(cr, cx, cy + r * 0.3, r * 0.85, -0.3, -M_PI + 0.3);
    setColour(cr, hex(0x1e1410));
    cairo_set_line_width(cr, std::max(1.2, r * 0.28));
    cairo_stroke(cr);
    return;
  }
  ellipsePath(cr, cx, cy, r * 0.85, r);
  paintShape(cr, palette::white, hex(0x1e1410), std::max(1.0, r * 0.16));
  circlePath(cr, cx + r * lookX, cy - r * 0.1, r * 0.52);
  setColour(cr, hex(0x1e1410));
  cairo_fill(cr);
  circlePath(cr, cx + r * lookX + r * 0.18, cy + r * 0.12, r * 0.18);
  setColour(cr, palette::white);
  cairo_fill(cr);
}

void drawCloud(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb shadow) {
  auto puffs = [&](double dy) {
    cairo_new_path(cr);
    ellipsePath(cr, x + w * 0.5, y + h * 0.72 + dy, w * 0.46, h * 0.26);
    circlePath(cr, x + w * 0.28, y + h * 0.6 + dy, h * 0.3);
    circlePath(cr, x + w * 0.5, y + h * 0.42 + dy, h * 0.38);
    circlePath(cr, x + w * 0.72, y + h * 0.55 + dy, h * 0.3);
    // The winding rule merges the overlapping puffs into one silhouette, where even-odd could
    // punch holes in the overlaps. It is set outside the save below, so it stays on the context
    // afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  };
  puffs(h * 0.04);
  setColour(cr, shadow);
  cairo_fill(cr);
  puffs(0);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  verticalGradient(cr, y, shade(body, 0.3), y + h, body);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base) {
  roundRectPath(cr, x, y, w, h, radius);
  dropShadow(cr, 0, h * 0.05, 0.3);
  verticalGradient(cr, y, shade(base, 0.25), y + h, shade(base, -0.25));
  cairo_fill_preserve(cr);
  strokeWith(cr, palette::white, std::max(2.0, h * 0.05));
  cairo_new_path(cr);
  roundRectPath(cr, x + w * 0.08, y + h * 0.07, w * 0.84, h * 0.38, radius * 0.7);
  verticalGradient(cr, y, withAlpha(palette::white, 0.6), y + h * 0.45, withAlpha(palette::white, 0.05));
  cairo_fill(cr);
}

void drawRoundButton(Canvas& c, Rgb base) {
  cairo_t* cr = c.cr();
  const double s = std::min(c.width(), c.height());
  const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = s * 0.45;
  // The shadow sits 0.035 s below the face, 3.15 units on a 90-pixel button, and ends at y =
  // 87.75, still inside the canvas.
  circlePath(cr, cx, cy + s * 0.025, r);
  setColour(cr, withAlpha(hex(0x000000), 0.3));
  cairo_fill(cr);
  circlePath(cr, cx, cy - s * 0.01, r);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, shade(base, 0.35), shade(base, -0.3));
  cairo_fill_preserve(cr);
  strokeWith(cr, palette::white, s * 0.05);
  cairo_new_path(cr);
  ellipsePath(cr, cx, cy - r * 0.5, r * 0.6, r * 0.3);
  verticalGradient(cr, cy - r * 0.85, withAlpha(palette::white, 0.6), cy - r * 0.2, withAlpha(palette::white, 0.0));
  cairo_fill(cr);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb frame, Rgb board) {
  const double r = std::min(w, h) * 0.08;
  roundRectPath(cr, x, y, w, h, r);
  dropShadow(cr, 0, h * 0.015, 0.35);
  verticalGradient(cr, y, shade(frame, 0.2), y + h, shade(frame, -0.2));
  cairo_fill_preserve(cr);
  strokeWith(cr, shade(frame, -0.5), 3);
  cairo_new_path(cr);
  // The frame's thickness comes from the shorter side, so it is equal all round: a 712 x 512 panel
  // gets 23.04.
  const double m = std::min(w, h) * 0.045;
  roundRectPath(cr, x + m, y + m, w - 2 * m, h - 2 * m, r * 0.7);
  verticalGradient(cr, y + m, shade(board, 0.3), y + h - m, board);
  cairo_fill_preserve(cr);
  strokeWith(cr, shade(frame, -0.35), 2);
  cairo_new_path(cr);
  // Corner studs.
  for (double sx : {x + m / 2, x + w - m / 2})
    for (double sy : {y + m / 2, y + h - m / 2}) {
      circlePath(cr, sx, sy, m * 0.28);
      paintShape(cr, hex(0xffe08a), shade(frame, -0.5), 1);
    }
}

void drawBubble(cairo_t* cr, double x, double y, double w, double h, double tailX, Rgb fill, Rgb line) {
  const double r = std::min(w, h) * 0.3;
  const double bodyH = h * 0.8;
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + bodyH - r, r, 0, M_PI / 2);
  // The tail interrupts the bottom edge, so tailX must keep r + 0.12 h away from both sides. For a
  // bubble 212 x 102 at x = 4 that allows about 47 to 173; outside it the outline would fold over
  // the corner arcs.
  cairo_line_to(cr, tailX + h * 0.12, y + bodyH);
  cairo_line_to(cr, tailX, y + h - 2);
  cairo_line_to(cr, tailX - h * 0.12, y + bodyH);
  cairo_arc(cr, x + r, y + bodyH - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  fillWith(cr, fill);
  strokeWith(cr, line, 4);
  cairo_new_path(cr);
}

}  // namespace assetgen
