// Menu and race-interface pictures: buttons, pedals, panels, titles, alerts, level tiles, the finish
// flag, loading pages and the menu backgrounds. Panel sizes follow the positions the screens place
// their labels and buttons at (points from the panel's bottom-left corner).
#include <cmath>

#include "catalogue.hpp"
#include "motifs.hpp"
#include "pack.hpp"
#include "vehicles.hpp"

namespace assetgen {
namespace {

// One dark rim colour ties the icons, pedals, chevrons and titles together, so a change here shows
// across the whole set of controls.
const Rgb kOutline = hex(0x3a2a1a);

/// Strokes the current path as a white line with a dark rim; consumes the path.
void iconStroke(cairo_t* cr, double width) {
  // The dark stroke is 6 wider than the white one laid over it, so 3 units of rim show on each
  // side: a width of 12 gets a dark band of 18. The wider stroke has to go first or it would hide
  // the white.
  strokeWith(cr, kOutline, width + 6);
  strokeWith(cr, palette::white, width);
  cairo_new_path(cr);
}

/// Fills the current path white with a dark rim; consumes the path.
void iconFill(cairo_t* cr) {
  // A stroke straddles the outline, 3 units in and 3 out. Filling second covers the inner half and
  // leaves the shape at full size with a 3-unit rim outside it.
  strokeWith(cr, kOutline, 6);
  fillWith(cr, palette::white);
  cairo_new_path(cr);
}

// Adds the arrow to the path without painting it; the callers follow with iconFill. With y growing
// downwards a positive angle turns clockwise: 0 points right, pi left and -pi/2 up. The tip lies
// 0.55 of `size` from (cx, cy) and the tail 0.5.
void arrowPath(cairo_t* cr, double cx, double cy, double size, double direction) {
  // A fat arrow pointing right, turned by `direction` radians.
  cairo_save(cr);
  // Moving comes before turning, so the arrow spins about (cx, cy); the other way round, the
  // centre itself would swing about the origin.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, direction);
  const double s = size;
  cairo_move_to(cr, -s * 0.5, -s * 0.16);
  cairo_line_to(cr, s * 0.05, -s * 0.16);
  cairo_line_to(cr, s * 0.05, -s * 0.42);
  cairo_line_to(cr, s * 0.55, 0);
  cairo_line_to(cr, s * 0.05, s * 0.42);
  cairo_line_to(cr, s * 0.05, s * 0.16);
  cairo_line_to(cr, -s * 0.5, s * 0.16);
  cairo_close_path(cr);
  // The path is not part of the saved state, so the outline survives the restore, and later stroke
  // widths are measured in the caller's units.
  cairo_restore(cr);
}

// Reaches from 0.42 s left of cx to 0.02 s right of it, which leaves the right side free for the
// waves or the cross that drawIcon adds.
void speakerPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx - s * 0.42, cy - s * 0.14);
  cairo_line_to(cr, cx - s * 0.22, cy - s * 0.14);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.36);
  cairo_line_to(cr, cx + s * 0.02, cy + s * 0.36);
  cairo_line_to(cr, cx - s * 0.22, cy + s * 0.14);
  cairo_line_to(cr, cx - s * 0.42, cy + s * 0.14);
  cairo_close_path(cr);
}

enum class Icon { Back, Menu, Sound, Mute, More, Next, Restart, Home };

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double s) {
  switch (icon) {
    case Icon::Back:
      arrowPath(cr, cx - s * 0.02, cy, s * 0.85, M_PI);
      iconFill(cr);
      break;
    case Icon::Next:
      arrowPath(cr, cx + s * 0.02, cy, s * 0.85, 0);
      iconFill(cr);
      break;
    case Icon::Menu:
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx - s * 0.28, cy + i * s * 0.22);
        cairo_line_to(cr, cx + s * 0.28, cy + i * s * 0.22);
      }
      iconStroke(cr, s * 0.12);
      break;
    case Icon::Sound:
    case Icon::Mute:
      speakerPath(cr, cx - s * 0.05, cy, s);
      iconFill(cr);
      if (icon == Icon::Sound) {
        for (double r : {0.2, 0.36}) {
          cairo_new_path(cr);
          cairo_arc(cr, cx, cy, s * r, -0.8, 0.8);
          iconStroke(cr, s * 0.07);
        }
      } else {
        cairo_move_to(cr, cx + s * 0.12, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.16);
        cairo_move_to(cr, cx + s * 0.42, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.12, cy + s * 0.16);
        strokeWith(cr, kOutline, s * 0.09 + 6);
        strokeWith(cr, hex(0xff5a4a), s * 0.09);
        cairo_new_path(cr);
      }
      break;
    case Icon::More:
      // A little game pad: the maker's other games.
      roundRectPath(cr, cx - s * 0.38, cy - s * 0.2, s * 0.76, s * 0.42, s * 0.2);
      iconFill(cr);
      cairo_move_to(cr, cx - s * 0.28, cy);
      cairo_line_to(cr, cx - s * 0.1, cy);
      cairo_move_to(cr, cx - s * 0.19, cy - s * 0.09);
      cairo_line_to(cr, cx - s * 0.19, cy + s * 0.09);
      strokeWith(cr, kOutline, s * 0.06);
      cairo_new_path(cr);
      for (auto [dx, dy, c] : {std::tuple{0.14, -0.05, 0xe84a3a}, std::tuple{0.25, 0.06, 0x2f8be0}}) {
        circlePath(cr, cx + s * dx, cy + s * dy, s * 0.055);
        setColour(cr, hex(c));
        cairo_fill(cr);
      }
      break;
    case Icon::Home:
      // A little house: roof, walls and a door, so it never reads as the menu's three bars.
      cairo_move_to(cr, cx - s * 0.36, cy - s * 0.02);
      cairo_line_to(cr, cx, cy - s * 0.34);
      cairo_line_to(cr, cx + s * 0.36, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.25, cy - s * 0.02);
      cairo_line_to(cr, cx + s * 0.25, cy + s * 0.3);
      cairo_line_to(cr, cx - s * 0.25, cy + s * 0.3);
      cairo_line_to(cr, cx - s * 0.25, cy - s * 0.02);
      cairo_close_path(cr);
      iconFill(cr);
      roundRectPath(cr, cx - s * 0.07, cy + s * 0.08, s * 0.14, s * 0.22, s * 0.04);
      setColour(cr, hex(0x2f6fb0));
      cairo_fill(cr);
      break;
    case Icon::Restart:
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, s * 0.25, -M_PI * 0.35, M_PI * 1.35);
      iconStroke(cr, s * 0.1);
      cairo_save(cr);
      cairo_translate(cr, cx + s * 0.25 * std::cos(-M_PI * 0.35), cy + s * 0.25 * std::sin(-M_PI * 0.35));
      cairo_move_to(cr, -s * 0.15, -s * 0.1);
      cairo_line_to(cr, s * 0.12, -s * 0.1);
      cairo_line_to(cr, s * 0.0, s * 0.15);
      cairo_close_path(cr);
      cairo_restore(cr);
      iconFill(cr);
      break;
  }
}

// The painter captures copies, so it does not depend on this call's arguments when main later
// calls pack.run. The icon follows the canvas: 0.75 of 90 gives 67.5, of 96 gives 72.
void addRoundButton(Pack& pack, const char* name, int size, Rgb colour, Icon icon) {
  pack.addPicture(name, size, size, [colour, icon](Canvas& c) {
    drawRoundButton(c, colour);
    drawIcon(c.cr(), icon, c.width() / 2.0, c.height() / 2.0, c.width() * 0.75);
  });
}

/// A pill-shaped button with a word on it.
void addWordButton(Pack& pack, const char* name, int w, int h, Rgb colour, const char* word, double size) {
  // Copies the pointer `word`, not its characters, so the text must outlive the painter; the calls
  // below pass string literals, which last for the whole program.
  pack.addPicture(name, w, h, [colour, word, size](Canvas& c) {
    drawButtonFace(c.cr(), 3, 2, c.width() - 6, c.height() - 7, c.height() * 0.4, colour);
    fittedText(c.cr(), word, c.width() / 2.0, c.height() / 2.0 - 2, size, c.width() - 18, palette::white, kOutline, 2.5);
  });
}

/// The driving pedals: a big round button with an arrow or word; pressed ones glow.
void addPedal(Pack& pack, const char* name, Rgb colour, double direction, const char* word, bool pressed) {
  pack.addPicture(name, 180, 180, [=](Canvas& c) {
    cairo_t* cr = c.cr();
    if (pressed) {
      // The glow goes down first and the button over it. On 180 pixels the face has a radius of 81
      // and its white rim reaches about 85.5, so the glow of radius 88 shows as a soft fringe.
      circlePath(cr, 90, 90, 88);
      radialGradient(cr, 90, 90, 88, withAlpha(hex(0xfff7a0), 0.9), withAlpha(hex(0xfff7a0), 0));
      cairo_fill(cr);
    }
    drawRoundButton(c, pressed ? shade(colour, 0.25) : colour);
    // A word moves the arrow up by 12 to clear the text at y = 138: pointing up, its tip lies at
    // 76 - 55 = 21 and its tail at 76 + 50 = 126. A null `word` means an arrow alone.
    arrowPath(cr, 90, word ? 76 : 88, 100, direction);
    iconFill(cr);
    if (word) centredText(cr, word, 90, 138, 26, palette::white, kOutline, 3);
  });
}

/// Arrow buttons beside the car preview; the bright one is the resting look.
void addChevron(Pack& pack, const char* name, bool pointRight, bool bright) {
  pack.addPicture(name, 100, 120, [=](Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    if (!pointRight) {
      // Mirrors x to 100 - x, so the tip at 88 lands on 12 and one set of points serves both
      // directions. The restore below undoes the flip before the shadow and strokes are painted.
      cairo_translate(cr, 100, 0);
      cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, 18, 10);
    cairo_line_to(cr, 88, 60);
    cairo_line_to(cr, 18, 110);
    cairo_line_to(cr, 34, 60);
    cairo_close_path(cr);
    cairo_restore(cr);
    dropShadow(cr, 0, 4, 0.3);
    const Rgb base = bright ? palette::orange : shade(palette::orange, -0.3);
    verticalGradient(cr, 10, shade(base, 0.35), 110, shade(base, -0.2));
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::white, 5);
    strokeWith(cr, kOutline, 1.5);
    cairo_new_path(cr);
  });
}

/// A word title with a chunky outline, each letter in a cheerful colour.
void rainbowTitle(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth) {
  const Rgb colours[] = {hex(0xff5a4a), hex(0xffb020), hex(0x4cc22e), hex(0x2fb0e0), hex(0x9b5de5), hex(0xff6fa8)};
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t all;
  cairo_text_extents(cr, text.c_str(), &all);
  // An over-long title shrinks in proportion: a word measuring 650 at size 96 with a limit of 520
  // gets 96 * 520 / 650 = 76.8. It is measured again because glyph advances need not scale exactly
  // with the font size.
  if (all.x_advance > maxWidth) {
    size *= maxWidth / all.x_advance;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &all);
  }
  double x = cx - all.x_advance / 2;
  int colour = 0;
  // Walks the text byte by byte and measures each byte as its own string, so the title must
  // consist of single-byte characters; a multi-byte UTF-8 letter would be torn apart.
  for (char ch : text) {
    const std::string letter(1, ch);
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter.c_str(), &e);
    if (ch != ' ') {
      // `colour` counts the letters drawn, not the spaces, so successive letters alternate down
      // and up by 3% of the size, about 2.3 units at 76.8, and a space uses up no colour.
      const double wobble = (colour % 2 ? -1 : 1) * size * 0.03;
      centredText(cr, letter, x + e.x_advance / 2, cy + wobble, size, colours[colour % 6], palette::white, size * 0.09);
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_set_font_size(cr, size);
      // Takes off half the ink size and the bearing so that the middle of the letter's ink, rather
      // than its pen origin, falls on the point that centredText was given.
      cairo_move_to(cr, x + e.x_advance / 2 - e.width / 2 - e.x_bearing, cy + wobble - e.height / 2 - e.y_bearing);
      cairo_text_path(cr, letter.c_str());
      strokeWith(cr, kOutline, 2);
      cairo_new_path(cr);
      cairo_restore(cr);
      ++colour;
    }
    x += e.x_advance;
  }
}

void addTitle(Pack& pack, const char* name, const char* text) {
  pack.addPicture(name, 460, 90, [text](Canvas& c) {
    cairo_t* cr = c.cr();
    roundRectPath(cr, 10, 10, 440, 72, 34);
    dropShadow(cr, 0, 4, 0.25);
    verticalGradient(cr, 10, hex(0x8fd4ff), 82, hex(0x3a9be0));
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::white, 5);
    cairo_new_path(cr);
    centredText(cr, text, 230, 46, 40, palette::white, kOutline, 3);
  });
}

/// A pop-up alert: a panel with a picture above its words.
template <class Picture>
void addAlert(Pack& pack, const char* name, Rgb frame, const char* headline, const char* line, Picture picture) {
  // `picture` is copied into the painter and called with the context and the middle of the upper
  // area. The headline is centred at y = 205 with size 44, so the drawing should end above roughly
  // 180.
  pack.addPicture(name, 560, 320, [=](Canvas& c) {
    cairo_t* cr = c.cr();
    drawPanel(cr, 6, 6, 548, 304, frame, palette::cream);
    picture(cr, 280.0, 110.0);
    fittedText(cr, headline, 280, 205, 44, 500, shade(frame, 0.1), kOutline, 4);
    fittedText(cr, line, 280, 258, 26, 490, kOutline, palette::cream, 0);
  });
}

void coinRow(cairo_t* cr, double cx, double cy) {
  for (int i = -1; i <= 1; ++i) drawCoin(cr, cx + i * 62, cy + (i == 0 ? -8 : 4), i == 0 ? 36 : 30);
}

// `phase` picks the moment of the wave. The frames below pass 2.1, 4.2 and 6.3, close to thirds of
// a full turn of 6.28, so the last frame leads evenly back into the first.
void drawFlag(cairo_t* cr, double phase) {
  // Pole from the ground (picture bottom) up; a chequered flag waving beside it.
  roundRectPath(cr, 8, 6, 8, 134, 3);
  paintShape(cr, hex(0xd9d9e0), hex(0x555560), 1.5);
  circlePath(cr, 12, 7, 6);
  paintShape(cr, palette::gold, hex(0x9a6a00), 1.5);
  const int cols = 6, rows = 4;
  const double x0 = 16, y0 = 14, w = 80, h = 52;
  // The factor u holds the cloth still at the pole and lets it swing by up to 6 at the free end.
  // For phase 2.1 and u = 1, sin(4.7) is about -1, which lifts that end by 6.
  auto wave = [&](double u) { return std::sin(u * 2.6 + phase) * 6 * u; };
  for (int r = 0; r < rows; ++r)
    for (int q = 0; q < cols; ++q) {
      const double u0 = static_cast<double>(q) / cols, u1 = static_cast<double>(q + 1) / cols;
      const double ya = y0 + r * h / rows, yb = y0 + (r + 1) * h / rows;
      cairo_move_to(cr, x0 + u0 * w, ya + wave(u0));
      cairo_line_to(cr, x0 + u1 * w, ya + wave(u1));
      cairo_line_to(cr, x0 + u1 * w, yb + wave(u1));
      cairo_line_to(cr, x0 + u0 * w, yb + wave(u0));
      cairo_close_path(cr);
      setColour(cr, (r + q) % 2 ? hex(0x222228) : palette::white);
      cairo_fill(cr);
    }
  cairo_move_to(cr, x0, y0 + wave(0));
  // The slack of 0.001 absorbs rounding from adding 0.05 twenty times, which could otherwise drop
  // the last point at u = 1, or at u = 0 on the way back.
  for (double u = 0; u <= 1.001; u += 0.05) cairo_line_to(cr, x0 + u * w, y0 + wave(u));
  for (double u = 1; u >= -0.001; u -= 0.05) cairo_line_to(cr, x0 + u * w, y0 + h + wave(u));
  cairo_close_path(cr);
  strokeWith(cr, hex(0x222228), 2);
  cairo_new_path(cr);
}

/// Where the menu road runs, as a fraction of the picture height from the top: between the main
/// menu's title and its buttons.
constexpr double kRoadTop = 0.56;

/// Sky, sun and rolling hills: the calm backdrop of the menus.
void drawMenuLandscape(cairo_t* cr, double w, double h, bool road) {
  // Paints from back to front: sky, sun, two ranges of hills, road, front hill, flowers. Positions
  // are mostly fractions of w and h, which lets one routine serve both 1024 x 768 and 1136 x 640.
  cairo_rectangle(cr, 0, 0, w, h);
  verticalGradient(cr, 0, hex(0x5bc0f8), h * 0.75, hex(0xd8f3ff));
  cairo_fill(cr);
  circlePath(cr, w * 0.12, h * 0.14, h * 0.08);
  radialGradient(cr, w * 0.12, h * 0.14, h * 0.14, hex(0xfff6b0), hex(0xffd23f));
  cairo_fill(cr);
  // Draws one ridge and fills it down to the bottom edge. `base` is where the dips lie and `amp`
  // how far the tops rise above them, as fractions of h: 0.5 and 0.1 at h = 768 keep the crest
  // between y = 307 and 384. `freq` counts waves across the width.
  auto hills = [&](double base, double amp, double freq, double phase, Rgb colour) {
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 8)
      cairo_line_to(cr, x, h * base - amp * h * (0.5 + 0.5 * std::sin(x / w * freq * 2 * M_PI + phase)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    verticalGradient(cr, h * (base - amp), shade(colour, 0.15), h, shade(colour, -0.25));
    cairo_fill(cr);
  };
  hills(0.5, 0.1, 1.3, 0.5, hex(0x8fd46a));
  hills(0.74, 0.09, 2.1, 2.0, hex(0x5fbf3f));
  if (road) {
    // The road runs from 0.56 to 0.68 of the height, y = 430 to 522 at 768. It overlaps the second
    // range of hills, so it has to be painted after them.
    cairo_rectangle(cr, 0, h * kRoadTop, w, h * 0.12);
    setColour(cr, hex(0x8a6a4a));
    cairo_fill(cr);
    for (double x = 20; x < w; x += 90) cairo_rectangle(cr, x, h * (kRoadTop + 0.055), 44, h * 0.01);
    setColour(cr, hex(0xfff1a8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h * (kRoadTop - 0.01), w, h * 0.015);
    setColour(cr, hex(0x4cae2e));
    cairo_fill(cr);
  }
  hills(0.93, 0.05, 3.0, 1.0, hex(0x4cae2e));
  // Flowers dotted over the front hill.
  Dice dice(17);
  const Rgb petals[] = {hex(0xffffff), hex(0xff6fa8), hex(0xffd23f)};
  for (int i = 0; i < 40; ++i) {
    // Positions come from a generator with a fixed seed, drawn in x, y order; an extra draw inside
    // the loop would move the later flowers.
    const double x = dice.uniform(0, w), y = dice.uniform(h * 0.9, h);
    circlePath(cr, x, y, 4);
    setColour(cr, petals[i % 3]);
    cairo_fill(cr);
    circlePath(cr, x, y, 1.5);
    setColour(cr, hex(0xff9a1f));
    cairo_fill(cr);
  }
}

/// Three of the cars driving along the menu road.
void drawParade(cairo_t* cr, double w, double h) {
  // These car numbers count from 1, hence the - 1 in the lookup; cars() must hold at least eight
  // entries.
  const int shown[] = {1, 4, 8};
  for (int i = 0; i < 3; ++i) {
    const CarInfo& car = cars()[shown[i] - 1];
    double x0, y0, x1, y1;
    assembledCarExtents(car, x0, y0, x1, y1);
    // Brings each car to a fifth of the picture height whatever its own size: extents 300 high at
    // h = 768 give 153.6 / 300 = 0.512.
    const double scale = h * 0.2 / (y1 - y0);
    cairo_save(cr);
    // The y0 term makes up for the car's own lower extent, so cars of different shapes stand on
    // one line at 0.595 of the height.
    designSpace(cr, w * (0.2 + 0.3 * i), h * (kRoadTop + 0.035) + y0 * scale);
    cairo_scale(cr, scale, scale);
    drawAssembledCar(cr, car);
    cairo_restore(cr);
  }
}

// `dots` is how many of the three dots are lit, counted from the left; the pages below pass 1 to
// 3, so the row fills up.
void drawLoadingPage(cairo_t* cr, int dots) {
  drawMenuLandscape(cr, 1024, 768, true);
  drawParade(cr, 1024, 768);
  roundRectPath(cr, 262, 150, 500, 130, 60);
  dropShadow(cr, 0, 6, 0.25);
  fillWith(cr, withAlpha(palette::white, 0.85));
  strokeWith(cr, palette::orange, 6);
  cairo_new_path(cr);
  centredText(cr, "Loading", 470, 215, 64, palette::orange, kOutline, 3);
  for (int i = 0; i < 3; ++i) {
    circlePath(cr, 640 + i * 34, 238, 11);
    if (i < dots)
      paintShape(cr, palette::orange, kOutline, 3);
    else
      paintShape(cr, withAlpha(palette::orange, 0.2), withAlpha(kOutline, 0.3), 2);
  }
}

void drawTile(cairo_t* cr, Rgb colour, bool locked, bool passed) {
  roundRectPath(cr, 5, 4, 100, 88, 18);
  dropShadow(cr, 0, 4, 0.3);
  verticalGradient(cr, 4, shade(colour, 0.45), 92, shade(colour, -0.1));
  cairo_fill_preserve(cr);
  strokeWith(cr, palette::white, 4);
  strokeWith(cr, shade(colour, -0.5), 1.5);
  cairo_new_path(cr);
  // A pale disc in the middle where the level number is printed.
  circlePath(cr, 55, 46, 27);
  setColour(cr, withAlpha(palette::white, 0.75));
  cairo_fill(cr);
  if (locked) drawPadlock(cr, 88, 78, 22);
  // A passed tile's stars are the ones earned, drawn by the level screen below the number.
  (void)passed;
}

/// A star of the panel and the level tiles: earned (gold) or still to earn (a pale hollow).
void drawStar(cairo_t* cr, double size, bool earned) {
  const double c = size / 2;
  starPath(cr, c, c + size * 0.03, size * 0.46, size * 0.2);
  if (earned) {
    dropShadow(cr, 0, size * 0.05, 0.25);
    paintShape(cr, palette::gold, hex(0x9a6a00), size * 0.045);
  } else {
    paintShape(cr, withAlpha(hex(0x8a7a60), 0.25), withAlpha(hex(0x8a7a60), 0.7), size * 0.04);
  }
}

/// A bubble whose tail points left, at the buttons beside it.
void drawSideBubble(cairo_t* cr, double x, double y, double w, double h, double tail, Rgb fill, Rgb line) {
  const double r = h * 0.3;
  const double left = x + tail;
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, left + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_line_to(cr, left, y + h * 0.62);
  cairo_line_to(cr, x + 2, y + h * 0.5);
  cairo_line_to(cr, left, y + h * 0.38);
  cairo_arc(cr, left + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  fillWith(cr, fill);
  strokeWith(cr, line, 4);
  cairo_new_path(cr);
}

}  // namespace

void addInterface(Pack& pack) {
  using namespace palette;
  // Round buttons of the menus, the race HUD and the level-complete panel.
  addRoundButton(pack, "back.png", 90, orange, Icon::Back);
  addRoundButton(pack, "manu.png", 90, blue, Icon::Menu);
  addRoundButton(pack, "sound.png", 90, green, Icon::Sound);
  addRoundButton(pack, "mute.png", 90, hex(0x9aa0aa), Icon::Mute);
  addRoundButton(pack, "more.png", 90, purple, Icon::More);
  addRoundButton(pack, "next.png", 96, green, Icon::Next);
  addRoundButton(pack, "restart.png", 96, orange, Icon::Restart);
  addRoundButton(pack, "home.png", 96, blue, Icon::Home);

  // Stars earned at the flag, on the panel and under the level tiles, and the world's total.
  pack.addPicture("star_full.png", 64, 64, [](Canvas& c) { drawStar(c.cr(), 64, true); });
  pack.addPicture("star_empty.png", 64, 64, [](Canvas& c) { drawStar(c.cr(), 64, false); });

  // The party at the flag: confetti in four colours, little stars, hearts; dust where an
  // obstacle lands.
  const Rgb confetti[] = {hex(0xe84a3a), hex(0x2f8be0), hex(0x4cc22e), hex(0xff9a1f)};
  for (int i = 0; i < 4; ++i)
    pack.addPicture(fill("confetti%d.png", i + 1), 16, 22, [colour = confetti[i], i](Canvas& c) {
      cairo_t* cr = c.cr();
      cairo_translate(cr, 8, 11);
      cairo_rotate(cr, 0.3 + i * 0.5);
      roundRectPath(cr, -5, -8, 10, 16, 2);
      paintShape(cr, colour, shade(colour, -0.45), 1);
    });
  pack.addPicture("party_star.png", 30, 30, [](Canvas& c) {
    starPath(c.cr(), 15, 15.5, 13.5, 6);
    paintShape(c.cr(), hex(0xfff07a), hex(0xb07a00), 1.5);
  });
  pack.addPicture("heart.png", 40, 36, [](Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 20, 33);
    cairo_curve_to(cr, 2, 20, 2, 4, 12, 4);
    cairo_curve_to(cr, 17, 4, 20, 9, 20, 11);
    cairo_curve_to(cr, 20, 9, 23, 4, 28, 4);
    cairo_curve_to(cr, 38, 4, 38, 20, 20, 33);
    cairo_close_path(cr);
    paintShape(cr, hex(0xff5a8a), hex(0xa0204a), 2);
  });
  pack.addPicture("dust.png", 96, 48, [](Canvas& c) {
    cairo_t* cr = c.cr();
    for (auto [x, y, r] : {std::tuple{24.0, 30.0, 15.0}, std::tuple{48.0, 24.0, 20.0}, std::tuple{72.0, 30.0, 15.0}}) {
      circlePath(cr, x, y, r);
      setColour(cr, withAlpha(hex(0xd8c8a8), 0.75));
      cairo_fill(cr);
    }
  });
  // The plaque a locked world's price is printed on (only locked worlds carry one).
  pack.addPicture("price_plaque.png", 240, 52, [](Canvas& c) {
    roundRectPath(c.cr(), 3, 3, 234, 46, 22);
    fillWith(c.cr(), withAlpha(white, 0.9));
    strokeWith(c.cr(), wood, 3);
    cairo_new_path(c.cr());
  });

  addWordButton(pack, "BT_play.png", 260, 120, green, "PLAY", 60);
  addWordButton(pack, "BT_Login.png", 96, 64, hex(0x3b5ba0), "Login", 24);
  addWordButton(pack, "BT_Share.png", 96, 64, hex(0x3b5ba0), "Share", 24);
  addWordButton(pack, "BT_Invite.png", 96, 64, hex(0x2fa0a0), "Invite", 24);
  addWordButton(pack, "exit_button.png", 150, 70, red, "Exit", 32);
  addWordButton(pack, "not_now_button.png", 150, 70, green, "Not now", 30);

  // The go picture of car selection pulses between these two.
  for (auto [name, glow] : {std::pair{"level_next.png", false}, std::pair{"level_next1.png", true}}) {
    pack.addPicture(name, 150, 90, [glow](Canvas& c) {
      cairo_t* cr = c.cr();
      drawButtonFace(cr, 6, 6, 138, 74, 36, glow ? shade(orange, 0.2) : orange);
      centredText(cr, "GO", 62, 43, 40, white, kOutline, 3);
      arrowPath(cr, 112, 43, 36, 0);
      iconFill(cr);
      if (glow)
        for (auto [x, y] : {std::pair{18.0, 14.0}, std::pair{136.0, 72.0}}) {
          starPath(cr, x, y, 10, 4);
          paintShape(cr, hex(0xfff7a0), hex(0xb07a00), 1);
        }
    });
  }

  addChevron(pack, "arrow_prev_on.png", false, true);
  addChevron(pack, "arrow_prev.png", false, false);
  addChevron(pack, "arrow_next_on.png", true, true);
  addChevron(pack, "arrow_next.png", true, false);

  addPedal(pack, "b_back.png", hex(0xe84a3a), M_PI, nullptr, false);
  addPedal(pack, "b_back_on.png", hex(0xe84a3a), M_PI, nullptr, true);
  addPedal(pack, "b_next.png", green, 0, nullptr, false);
  addPedal(pack, "b_next_on.png", green, 0, nullptr, true);
  addPedal(pack, "b_jump.png", blue, -M_PI / 2, "JUMP", false);
  addPedal(pack, "b_jump_on.png", blue, -M_PI / 2, "JUMP", true);

  // Coin counter: the number is printed at the box's left half, the coin sits on the right.
  pack.addPicture("coin_collect_box.png", 200, 72, [](Canvas& c) {
    cairo_t* cr = c.cr();
    roundRectPath(cr, 4, 10, 180, 54, 27);
    dropShadow(cr, 0, 3, 0.3);
    fillWith(cr, cream);
    strokeWith(cr, wood, 5);
    cairo_new_path(cr);
    drawCoin(cr, 164, 36, 30);
  });

  pack.addPicture("lock_3.png", 90, 110, [](Canvas& c) { drawPadlock(c.cr(), 45, 58, 70); });

  pack.addPicture("level_unlocked.png", 110, 100, [](Canvas& c) { drawTile(c.cr(), green, false, false); });
  pack.addPicture("level_passed.png", 110, 100, [](Canvas& c) { drawTile(c.cr(), hex(0xffb020), false, true); });
  pack.addPicture("level_locked.png", 110, 100, [](Canvas& c) { drawTile(c.cr(), hex(0x9aa0aa), true, false); });

  // Panels. The grid of level tiles spans design x 327..697, y 192..510 on a 720 x 520 board.
  pack.addPicture("stage_panel.png", 720, 520, [](Canvas& c) { drawPanel(c.cr(), 4, 4, 712, 512, wood, cream); });
  // Car panel: price label at (279, 302) and status line at (279, 23), from the bottom-left; the
// previews stand on the green patch, clear of the status line.
  pack.addPicture("car_panel.png", 558, 360, [](Canvas& c) {
    cairo_t* cr = c.cr();
    // No plates for the price and the status line: they are empty for an owned car.
    drawPanel(cr, 4, 4, 550, 352, wood, hex(0xd8f0ff));
    ellipsePath(cr, 279, 300, 210, 12);
    setColour(cr, withAlpha(hex(0x5fbf3f), 0.6));
    cairo_fill(cr);
  });
  // Level complete: coin count at (283, 204), buttons along y = 80, from the bottom-left.
  pack.addPicture("level_completed.png", 566, 400, [](Canvas& c) {
    cairo_t* cr = c.cr();
    drawPanel(cr, 4, 4, 558, 392, hex(0x2f8be0), cream);
    // The stars below the title are the ones earned, placed by the race.
    fittedText(cr, "Level Complete!", 283, 62, 46, 500, gold, kOutline, 4);
    roundRectPath(cr, 170, 172, 226, 52, 26);
    fillWith(cr, white);
    strokeWith(cr, hex(0xffb020), 3);
    cairo_new_path(cr);
    drawCoin(cr, 196, 198, 20);
    roundRectPath(cr, 80, 272, 406, 100, 30);
    fillWith(cr, withAlpha(hex(0x2f8be0), 0.18));
    cairo_new_path(cr);
  });

  // Titles.
  pack.addPicture("title_1.png", 620, 230, [](Canvas& c) {
    cairo_t* cr = c.cr();
    roundRectPath(cr, 30, 40, 560, 150, 70);
    dropShadow(cr, 0, 8, 0.25);
    fillWith(cr, withAlpha(white, 0.9));
    strokeWith(cr, orange, 8);
    cairo_new_path(cr);
    rainbowTitle(cr, "Critterdrive", 310, 112, 96, 520);
    drawCoin(cr, 60, 46, 30);
    starPath(cr, 566, 52, 30, 13);
    paintShape(cr, gold, hex(0x9a6a00), 3);
  });
  addTitle(pack, "scene_text.png", "Choose a World");
  addTitle(pack, "levelscreen.png", "Choose a Level");
  addTitle(pack, "car_select.png", "Choose a Car");

  // Notes. The share note sits above the Facebook button, its tail pointing at the button.
  // Beside the buttons, its tail pointing left at them, clear of the world cards above.
  pack.addPicture("share_note.png", 240, 96, [](Canvas& c) {
    drawSideBubble(c.cr(), 4, 4, 232, 88, 22, white, blue);
    centredText(c.cr(), "Share and get", 134, 30, 20, blue, white, 0);
    centredText(c.cr(), "30 coins!", 134, 62, 26, orange, kOutline, 1.5);
  });
  pack.addPicture("level_alert.png", 240, 150, [](Canvas& c) {
    drawBubble(c.cr(), 4, 4, 232, 142, 60, white, green);
    centredText(c.cr(), "Tap a number", 120, 40, 24, hex(0x2e7d1a), white, 0);
    centredText(c.cr(), "to drive!", 120, 80, 30, orange, kOutline, 1.5);
  });

  // Alerts: the words say what happened.
  addAlert(pack, "unsufficient_unlock_alert.png", red, "Not enough coins!", "Drive and collect more coins",
           [](cairo_t* cr, double x, double y) { coinRow(cr, x, y); });
  addAlert(pack, "unlocked_alert.png", green, "Unlocked!", "Have fun with it",
           [](cairo_t* cr, double x, double y) {
             for (int i = -2; i <= 2; ++i) {
               starPath(cr, x + i * 70, y + (std::abs(i) == 1 ? -12 : 6), i == 0 ? 44 : 28, i == 0 ? 19 : 12);
               dropShadow(cr, 0, 3, 0.25);
               paintShape(cr, i == 0 ? gold : hex(0xffe070), hex(0x9a6a00), 3);
             }
           });
  addAlert(pack, "level_locked_alert.png", hex(0x7a6a9a), "Level locked!", "Finish the level before it first",
           [](cairo_t* cr, double x, double y) { drawPadlock(cr, x, y + 6, 90); });
  addAlert(pack, "Alert_Shared_Note.png", blue, "Thanks for sharing!", "You got 30 coins",
           [](cairo_t* cr, double x, double y) {
             coinRow(cr, x - 40, y);
             centredText(cr, "+30", x + 130, y, 56, gold, kOutline, 4);
           });
  // Exit dialog: buttons at (165, 90) and (335, 90) from its bottom-left corner.
  pack.addPicture("Alert_Exit_Android.png", 500, 320, [](Canvas& c) {
    cairo_t* cr = c.cr();
    drawPanel(cr, 4, 4, 492, 312, blue, cream);
    centredText(cr, "Exit the game?", 250, 80, 44, white, kOutline, 4);
    centredText(cr, "Your coins stay saved", 250, 140, 24, kOutline, cream, 0);
  });

  // Finish flag: three frames of waving, the pole standing on the road.
  for (int f = 1; f <= 3; ++f)
    pack.addPicture(fill("endflag%d.png", f), 100, 140, [f](Canvas& c) { drawFlag(c.cr(), f * 2.1); });

  for (int f = 1; f <= 3; ++f)
    pack.addPicture(fill("loading_page%d.png", f), 1024, 768, [f](Canvas& c) { drawLoadingPage(c.cr(), f); });

  pack.addPicture("black_screen.png", 1024, 768, [](Canvas& c) {
    cairo_set_source_rgb(c.cr(), 0, 0, 0);
    cairo_paint(c.cr());
  });
  // The invisible wall at both ends of the course: 22 x 767 points at scale 1.
  pack.addPicture("stopCollider.png", 22, 768, [](Canvas& c) {
    cairo_rectangle(c.cr(), 0, 0, 22, 768);
    setColour(c.cr(), hex(0x8a6a4a));
    cairo_fill(c.cr());
  });

  // Menu backgrounds: the selection screens' is calm; the main menu shows the cars on the road.
  pack.addPicture("select_bg.jpg", 1024, 768, [](Canvas& c) { drawMenuLandscape(c.cr(), 1024, 768, false); });
  pack.addPicture("main_bg.png", 1024, 768, [](Canvas& c) {
    drawMenuLandscape(c.cr(), 1024, 768, true);
    drawParade(c.cr(), 1024, 768);
  });
  pack.addPicture("main_bg_iPhone5.png", 1136, 640, [](Canvas& c) {
    drawMenuLandscape(c.cr(), 1136, 640, true);
    drawParade(c.cr(), 1136, 640);
  });
}

}  // namespace assetgen
