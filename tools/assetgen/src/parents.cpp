// The grown-ups' pictures: the gate's board and number keys, the parents' corner board and its
// switches, and the small grown-ups' button of the main menu. Calm colours, so nothing here calls
// out to a child the way the game's bright buttons do. Boards are placed by their inner points
// (from the bottom-left corner): the gate's question column is centred at x 250 and its key pad
// spans x 483..827; the corner's rows sit at y 400, 300, 200 and 100.
#include <cmath>

#include "motifs.hpp"
#include "pack.hpp"

namespace assetgen {
namespace {

const Rgb kInk = hex(0x3a2a1a);
const Rgb kSlate = hex(0x56708a);
const Rgb kMist = hex(0xe8eef4);

/// A square key face with a soft rim.
void keyFace(cairo_t* cr, double size, Rgb base) { drawButtonFace(cr, 4, 3, size - 8, size - 9, size * 0.22, base); }

/// Two figures, a tall one holding a small one's hand: "a grown-up".
void grownUpAndChild(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
  circlePath(cr, cx - s * 0.22, cy - s * 0.36, s * 0.14);
  roundRectPath(cr, cx - s * 0.36, cy - s * 0.2, s * 0.28, s * 0.56, s * 0.1);
  circlePath(cr, cx + s * 0.24, cy - s * 0.04, s * 0.1);
  roundRectPath(cr, cx + s * 0.14, cy + s * 0.08, s * 0.2, s * 0.3, s * 0.08);
  fillWith(cr, colour);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.1, cy + s * 0.02);
  cairo_line_to(cr, cx + s * 0.14, cy + s * 0.12);
  strokeWith(cr, colour, s * 0.06);
  cairo_new_path(cr);
}

/// A switch: a pill with a knob at the right (on, green) or the left (off, grey).
void drawSwitch(cairo_t* cr, double w, double h, bool on) {
  const double r = h / 2 - 4;
  roundRectPath(cr, 4, 4, w - 8, h - 8, r);
  dropShadow(cr, 0, 2, 0.25);
  fillWith(cr, on ? palette::green : hex(0xaab0b8));
  strokeWith(cr, kInk, 3);
  cairo_new_path(cr);
  centredText(cr, on ? "ON" : "OFF", on ? w * 0.36 : w * 0.64, h / 2, h * 0.36, palette::white, kInk, 1.5);
  circlePath(cr, on ? w - 4 - r : 4 + r, h / 2, r - 5);
  fillWith(cr, palette::white);
  strokeWith(cr, kInk, 2.5);
  cairo_new_path(cr);
}

}  // namespace

void addParentsPictures(Pack& pack) {
  using namespace palette;
  // The gate's board: 900 x 600. The headline and the line under it are part of the board; the
  // number to type (in words) and the typed digits are the game's labels.
  pack.addPicture("gate_panel.png", 900, 600, [](Canvas& c) {
    cairo_t* cr = c.cr();
    drawPanel(cr, 4, 4, 892, 592, kSlate, kMist);
    grownUpAndChild(cr, 250, 88, 90, kSlate);
    fittedText(cr, "Ask a grown-up", 250, 162, 44, 420, white, kInk, 3);
    centredText(cr, "Type this number:", 250, 214, 26, kInk, white, 0);
    roundRectPath(cr, 40, 236, 420, 150, 24);
    fillWith(cr, white);
    strokeWith(cr, withAlpha(kSlate, 0.6), 3);
    cairo_new_path(cr);
    roundRectPath(cr, 468, 40, 374, 524, 28);
    fillWith(cr, withAlpha(kSlate, 0.12));
    cairo_new_path(cr);
  });
  // One typed digit sits in each slot.
  pack.addPicture("gate_slot.png", 80, 92, [](Canvas& c) {
    cairo_t* cr = c.cr();
    roundRectPath(cr, 4, 4, 72, 84, 14);
    fillWith(cr, white);
    strokeWith(cr, kSlate, 4);
    cairo_new_path(cr);
  });
  // Number keys, 104 points square (the digit is a label on top), pressed and asleep.
  pack.addPicture("gate_key.png", 104, 104, [](Canvas& c) { keyFace(c.cr(), 104, hex(0x6f8fb0)); });
  pack.addPicture("gate_key_on.png", 104, 104, [](Canvas& c) { keyFace(c.cr(), 104, hex(0x3f5f80)); });
  pack.addPicture("gate_key_off.png", 104, 104, [](Canvas& c) { keyFace(c.cr(), 104, hex(0xc4ccd4)); });
  // Rub out the last digit: an arrow pointing left into a bar.
  for (auto [name, base] : {std::pair{"gate_erase.png", hex(0x8a9aaa)}, std::pair{"gate_erase_on.png", hex(0x5a6a7a)}}) {
    pack.addPicture(name, 104, 104, [base](Canvas& c) {
      cairo_t* cr = c.cr();
      keyFace(cr, 104, base);
      cairo_move_to(cr, 26, 50);
      cairo_line_to(cr, 46, 30);
      cairo_line_to(cr, 80, 30);
      cairo_line_to(cr, 80, 70);
      cairo_line_to(cr, 46, 70);
      cairo_close_path(cr);
      strokeWith(cr, kInk, 10);
      fillWith(cr, white);
      cairo_new_path(cr);
    });
  }
  // Close (the gate and the corner): a cross on red.
  for (auto [name, base] : {std::pair{"gate_close.png", red}, std::pair{"gate_close_on.png", shade(red, -0.25)}}) {
    pack.addPicture(name, 104, 104, [base](Canvas& c) {
      cairo_t* cr = c.cr();
      keyFace(cr, 104, base);
      for (int k : {-1, 1}) {
        cairo_move_to(cr, 34, 50 - 16 * k);
        cairo_line_to(cr, 70, 50 + 16 * k);
      }
      strokeWith(cr, kInk, 16);
      strokeWith(cr, white, 10);
      cairo_new_path(cr);
    });
  }
  // The main menu's grown-ups' button: small and quiet, two figures on slate.
  pack.addPicture("parents.png", 72, 72, [](Canvas& c) {
    cairo_t* cr = c.cr();
    circlePath(cr, 36, 36, 32);
    dropShadow(cr, 0, 2, 0.25);
    fillWith(cr, withAlpha(kSlate, 0.85));
    strokeWith(cr, withAlpha(white, 0.8), 3);
    cairo_new_path(cr);
    grownUpAndChild(cr, 36, 40, 42, white);
  });
  // The corner's board: 700 x 560, headline on top, the switches' labels are the game's.
  pack.addPicture("corner_panel.png", 700, 560, [](Canvas& c) {
    cairo_t* cr = c.cr();
    drawPanel(cr, 4, 4, 692, 552, kSlate, kMist);
    grownUpAndChild(cr, 90, 62, 70, kSlate);
    fittedText(cr, "Parents' corner", 350, 62, 44, 440, white, kInk, 3);
    for (int row = 0; row < 4; ++row) {
      roundRectPath(cr, 40, 122 + row * 100, 620, 76, 22);
      fillWith(cr, withAlpha(white, 0.85));
      cairo_new_path(cr);
    }
  });
  pack.addPicture("switch_on.png", 150, 70, [](Canvas& c) { drawSwitch(c.cr(), 150, 70, true); });
  pack.addPicture("switch_off.png", 150, 70, [](Canvas& c) { drawSwitch(c.cr(), 150, 70, false); });
}

}  // namespace assetgen
