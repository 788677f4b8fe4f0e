// The helping hand's pictures: the sparkle that turns with a car rolled back onto its wheels, the
// puff of stars an obstacle pops in, and the hand that bounces on the jump button as a hint.
#include <cmath>

#include "motifs.hpp"
#include "pack.hpp"

namespace assetgen {

namespace {

const Rgb kStarFill = hex(0xfff27a);
const Rgb kStarLine = hex(0xd08a00);

/// A ring of stars of alternating size around the centre, with a soft glow behind them.
void drawSparkle(Canvas& c) {
  cairo_t* cr = c.cr();
  const double mid = c.width() / 2.0;
  circlePath(cr, mid, mid, mid - 2);
  radialGradient(cr, mid, mid, mid - 2, withAlpha(hex(0xfffbe0), 0.55), withAlpha(hex(0xfff3a0), 0));
  cairo_fill(cr);
  constexpr int kStars = 10;
  for (int i = 0; i < kStars; ++i) {
    const double a = 2 * M_PI * i / kStars;
    const bool big = i % 2 == 0;
    const double r = mid * (big ? 0.72 : 0.58);
    starPath(cr, mid + r * std::cos(a), mid + r * std::sin(a), big ? 17 : 10, big ? 7 : 4, a);
    paintShape(cr, big ? kStarFill : palette::white, kStarLine, 1.5);
  }
}

/// A round cloud of puffs with stars bursting out of it.
void drawPuff(Canvas& c) {
  cairo_t* cr = c.cr();
  const double mid = c.width() / 2.0;
  Dice dice(19);
  for (int i = 0; i < 7; ++i) {
    const double a = 2 * M_PI * i / 7 + 0.3;
    circlePath(cr, mid + 0.28 * mid * std::cos(a), mid + 0.28 * mid * std::sin(a), 0.3 * mid);
    fillWith(cr, withAlpha(palette::white, 0.85));
    cairo_new_path(cr);
  }
  circlePath(cr, mid, mid, 0.32 * mid);
  fillWith(cr, withAlpha(hex(0xfff8e8), 0.95));
  cairo_new_path(cr);
  for (int i = 0; i < 8; ++i) {
    const double a = 2 * M_PI * i / 8 + dice.uniform(-0.2, 0.2);
    const double r = mid * dice.uniform(0.62, 0.8);
    starPath(cr, mid + r * std::cos(a), mid + r * std::sin(a), mid * 0.16, mid * 0.07, a);
    paintShape(cr, i % 3 == 0 ? hex(0xffb3d9) : kStarFill, kStarLine, 1.5);
  }
}

/// A cartoon hand pointing down, its fingertip at the middle of the bottom edge.
void drawHand(Canvas& c) {
  cairo_t* cr = c.cr();
  const Rgb skin = hex(0xffd2a8);
  const Rgb line = hex(0x8a4a20);
  const double w = c.width();
  // Sleeve cuff at the top.
  roundRectPath(cr, w * 0.2, 4, w * 0.6, 22, 8);
  paintShape(cr, palette::blue, shade(palette::blue, -0.4), 3);
  // Palm with the folded fingers.
  roundRectPath(cr, w * 0.2, 22, w * 0.6, 52, 18);
  paintShape(cr, skin, line, 3);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * (0.34 + 0.12 * i), 56);
    cairo_line_to(cr, w * (0.34 + 0.12 * i), 72);
  }
  strokeWith(cr, line, 2.5);
  cairo_new_path(cr);
  // The pointing finger, down to the bottom edge.
  roundRectPath(cr, w * 0.5 - 11, 52, 22, c.height() - 54, 11);
  paintShape(cr, skin, line, 3);
  // Thumb at the side.
  ellipsePath(cr, w * 0.22, 50, 10, 16, 0.5);
  paintShape(cr, skin, line, 3);
}

}  // namespace

void addHelpingHand(Pack& pack) {
  pack.addPicture("helping_sparkle.png", 200, 200, drawSparkle);
  pack.addPicture("helping_puff.png", 160, 160, drawPuff);
  pack.addPicture("hint_hand.png", 90, 120, drawHand);
}

}  // namespace assetgen
