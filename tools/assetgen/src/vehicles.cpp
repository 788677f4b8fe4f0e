// The eight cars: body animation sheets (car body with its animal driver), tyres, wheel parts and
// the selection-screen previews. Each chassis frame is centred on the collision outline's origin, so
// the body sprite sits exactly on its physics polygon.
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "catalogue.hpp"
#include "motifs.hpp"
#include "pack.hpp"
#include "vehicles.hpp"

namespace assetgen {
namespace {

// Picks the head in drawHead and also steers exceptions elsewhere: drawSteering gives the elephant
// no arm, and drawTorso leaves three animals without a belly patch.
enum class Animal { Monkey, Tortoise, Elephant, Duck, Dog, Crocodile, Giraffe, Rabbit };
enum class Pattern { Stripe, Hexagons, Stars, Waves, Scales, Spots, Hearts };

/// How one car is painted. Positions are design points around the chassis origin (y up).
struct CarArt {
  // Changing this changes more than the head, since drawSteering and drawTorso branch on it too.
  Animal animal;
  // The trim also colours the wheel part's cap. Hexagons and scales ignore it and use a shade of
  // the paint instead.
  Rgb paint, trim;   // car body colour and its decoration
  Rgb fur, light;    // the animal's main colour and its lighter face/belly/ear colour
  Rgb hub;           // tyre hub colour
  Pattern pattern;
  // "Below" means to the right when walking from A to B, so the order of the two points matters.
  // The tortoise's line runs straight down at x = 74 and keeps the part with x <= 74; swapping its
  // points would keep the front instead.
  Pt splitA, splitB; // the car body is the outline below the line A->B; above it the driver shows
  // Rest position. Each head function adds the look's full bob to y, while the torso moves by only
  // half of it.
  Pt head;
  double headR;
  Pt torso;          // the driver's body, half hidden behind the car body
  double torsoR;
  // Fixed in every look. Hands and trunk end here, so they stay on the wheel while the driver
  // bobs.
  Pt steering;       // steering wheel centre; the driver's hands reach for it
  double steeringR;
};

const std::array<CarArt, 8>& carArt() {
  // Rows are found by car.number - 1, so their order must follow the car numbers and a number must
  // lie in 1..8. The table is built on the first call and then shared by reference.
  static const std::array<CarArt, 8> table{{
      {Animal::Monkey, hex(0xe8412c), hex(0xffd23f), hex(0x8b5a2b), hex(0xf2c9a0), hex(0xffd23f), Pattern::Stripe,
       {-200, 500}, {200, 500}, {-14, 30}, 17, {-16, 4}, 15, {8, 12}, 8},
      {Animal::Tortoise, hex(0x5fae3b), hex(0xd9a24a), hex(0x9ad05a), hex(0xd5f0a0), hex(0xd9a24a), Pattern::Hexagons,
       {74, 300}, {74, -300}, {97, 40}, 17, {70, 22}, 12, {76, 6}, 9},
      {Animal::Elephant, hex(0x3f8fe0), hex(0xffffff), hex(0x9aa5b5), hex(0xf5b7c8), hex(0xff6f61), Pattern::Stars,
       {-200, -2}, {200, -2}, {62, 26}, 28, {-2, 4}, 36, {104, 4}, 11},
      {Animal::Duck, hex(0x3cc0c0), hex(0xffffff), hex(0xffd93b), hex(0xff9a1f), hex(0xff9a1f), Pattern::Waves,
       {-200, -18}, {200, -18}, {36, 46}, 21, {-14, 2}, 34, {44, -6}, 10},
      {Animal::Dog, hex(0xffcc33), hex(0xe84a3a), hex(0xc58b52), hex(0xfff1dc), hex(0xe84a3a), Pattern::Stripe,
       {-200, 12}, {200, 12}, {-8, 36}, 23, {-10, 8}, 21, {26, 16}, 9},
      {Animal::Crocodile, hex(0xff8c1a), hex(0xfff1a8), hex(0x4fa83d), hex(0xc9e89a), hex(0x4fa83d), Pattern::Scales,
       {-200, -4}, {200, -4}, {-40, 28}, 19, {-52, 6}, 22, {-2, 6}, 9},
      {Animal::Giraffe, hex(0x7d4fd6), hex(0xffd23f), hex(0xf7c842), hex(0xb5702b), hex(0xffd23f), Pattern::Spots,
       {-200, -48}, {200, 8}, {99, 70}, 17, {-42, -36}, 20, {10, -30}, 11},
      {Animal::Rabbit, hex(0xff6fa8), hex(0xffffff), hex(0xf4f4f4), hex(0xffb7cf), hex(0xffa6c9), Pattern::Hearts,
       {-200, -10}, {200, -10}, {44, 28}, 23, {16, 0}, 24, {76, 4}, 11},
  }};
  return table;
}

/// One frame of the body animation: the driver bobs, blinks and wiggles.
struct Look {
  // Design points added to the head's y; positive lifts the driver.
  double bob = 0;
  // Radians added to the tilt of the ears. Only the elephant, dog, giraffe and rabbit read it.
  double wiggle = 0;
  bool blink = false;
  bool mouthOpen = false;
};

// frame counts from 0 and count must be above 0. Dividing by count rather than count - 1 makes the
// step from the last frame back to the first as large as the others, so the loop runs without a
// repeated pose.
Look lookOf(int frame, int count) {
  const double phase = 2 * M_PI * frame / count;
  // With 8 frames, frame 2 has phase pi/2 and the full bob of 2.5, frames 1, 4 and 7 open the
  // mouth, and frame 7 alone blinks. The 1.2 offset keeps the ears out of step with the bob.
  return {2.5 * std::sin(phase), 0.12 * std::sin(phase + 1.2), frame == count - 1, frame % 3 == 1};
}

/// The sheet's looks in frame order: the driving ones, then the driver's joy at the flag (bouncing
/// high, eyes squeezed shut with delight, then wide open, mouth open laughing).
std::vector<Look> sheetLooks(const CarInfo& car) {
  // The order here must match the list of names in addCar, which pairs looks and sheet cells by
  // index.
  std::vector<Look> looks;
  for (int f = 0; f < car.frameCount; ++f) looks.push_back(lookOf(f, car.frameCount));
  // This bob is far larger than the 2.5 of driving, so it can decide the height that chassisFrame
  // gives to every cell of the sheet.
  looks.push_back({7.0, 0.2, true, true});
  looks.push_back({-1.5, -0.2, false, true});
  // Ties the two lines above to the number of happy names addCar makes. Changing one without the
  // other would leave cells without a look, or looks without a cell.
  static_assert(kHappyFrames == 2, "two looks of joy");
  return looks;
}

const Rgb kInk = hex(0x2a1a10);

// Sutherland-Hodgman clip of the outline against the half plane below the line A->B.
std::vector<Pt> clipBelow(const std::vector<Pt>& poly, Pt a, Pt b) {
  // Cross product whose sign tells the side: negative or zero is kept. For A = (-200, 12) and B =
  // (200, 12), a point at y = 0 gives 400 * -12 = -4800 and stays.
  auto side = [&](Pt p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  std::vector<Pt> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    // The modulo joins the last point to the first, so the closing edge is clipped like the
    // others.
    const Pt p = poly[i], q = poly[(i + 1) % poly.size()];
    const double sp = side(p), sq = side(q);
    if (sp <= 0) out.push_back(p);
    if ((sp < 0) != (sq < 0) && sp != sq) {
      // Fraction of the way from p to q where the side value reaches zero. With sp = -10 and sq =
      // 30, t = -10 / -40 = 0.25.
      const double t = sp / (sp - sq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  return out;
}

// Strokes the same line twice, first dark and 2.5 wider, then in its own colour, which leaves a
// dark rim of 1.25 on either side. The path is laid again for the second pass because cairo_stroke
// consumes it.
void limb(cairo_t* cr, Pt from, Pt to, double width, Rgb colour) {
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  setColour(cr, shade(colour, -0.45));
  cairo_set_line_width(cr, width + 2.5);
  cairo_stroke(cr);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  setColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The basic body part: a filled ellipse whose outline is derived from its fill, so recolouring an
// animal in the table recolours its outlines as well.
void blob(cairo_t* cr, double x, double y, double rx, double ry, Rgb fill, double angle = 0) {
  ellipsePath(cr, x, y, rx, ry, angle);
  paintShape(cr, fill, shade(fill, -0.45), 1.6);
}

void smile(cairo_t* cr, double x, double y, double w, bool open) {
  // Without this, the arc would be joined by a line to any current point left by the shape before.
  cairo_new_path(cr);
  if (open) {
    // With y up, going from -0.15 down to -pi + 0.15 sweeps through the bottom of the circle.
    // Closing the path then draws the straight upper lip.
    cairo_arc_negative(cr, x, y, w, -0.15, -M_PI + 0.15);
    cairo_close_path(cr);
    paintShape(cr, hex(0xb8324a), kInk, 1.4);
    return;
  }
  // Raising the centre by 0.4 w puts the corners of the mouth close to y. For w = 10 the corners
  // lie about 0.8 below y and the lowest point 6 below it.
  cairo_arc_negative(cr, x, y + w * 0.4, w, -0.5, -M_PI + 0.5);
  setColour(cr, kInk);
  cairo_set_line_width(cr, std::max(1.3, w * 0.22));
  cairo_stroke(cr);
}

// The side-view heads pass dx = 0, which puts both circles on the same spot, so their one cheek is
// painted twice.
void cheeks(cairo_t* cr, double x, double y, double dx, double r) {
  for (double s : {-1.0, 1.0}) {
    circlePath(cr, x + s * dx, y, r);
    setColour(cr, hex(0xff7a8a, 0.45));
    cairo_fill(cr);
  }
}

// ---- heads, one per animal; design space, y up, driver facing right (the way the car drives) ----

void monkeyHead(cairo_t* cr, const CarArt& a, const Look& l) {
  // The head functions share this scheme: features are placed as multiples of r from the bobbing
  // centre, so changing head or headR in the table moves or resizes the face as a whole.
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  for (double s : {-1.0, 1.0}) {
    // Ears go down before the skull, which then hides their inner halves.
    blob(cr, x + s * r * 0.98, y + 0.05 * r, r * 0.36, r * 0.36, a.fur);
    blob(cr, x + s * r * 0.98, y + 0.05 * r, r * 0.2, r * 0.2, hex(0xf5a3a3));
  }
  blob(cr, x, y, r, r * 0.95, a.fur);
  // Tuft of hair.
  cairo_move_to(cr, x - r * 0.2, y + r * 0.85);
  cairo_curve_to(cr, x - r * 0.1, y + r * 1.3, x + r * 0.2, y + r * 1.2, x + r * 0.25, y + r * 0.9);
  paintShape(cr, a.fur, shade(a.fur, -0.45), 1.4);
  cairo_new_path(cr);
  // Two eye patches and the muzzle share one fill, so they merge into a single pale face.
  circlePath(cr, x - r * 0.3, y + r * 0.12, r * 0.4);
  circlePath(cr, x + r * 0.3, y + r * 0.12, r * 0.4);
  ellipsePath(cr, x, y - r * 0.32, r * 0.62, r * 0.45);
  setColour(cr, a.light);
  cairo_fill(cr);
  drawEye(cr, x - r * 0.28, y + r * 0.16, r * 0.24, l.blink);
  drawEye(cr, x + r * 0.28, y + r * 0.16, r * 0.24, l.blink);
  for (double s : {-1.0, 1.0}) {
    circlePath(cr, x + s * r * 0.1, y - r * 0.18, r * 0.05);
    setColour(cr, kInk);
    cairo_fill(cr);
  }
  smile(cr, x, y - r * 0.38, r * 0.3, l.mouthOpen);
  cheeks(cr, x, y - r * 0.25, r * 0.55, r * 0.12);
}

void tortoiseHead(cairo_t* cr, const CarArt& a, const Look& l) {
  // A side view with a single eye. The neck starts 1.6 r behind and 1.0 r below the head; for the
  // table's values that is (69.8, 23) at rest, almost the torso's centre at (70, 22). It is
  // measured from the head, so it bobs in full.
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  // Neck from inside the shell.
  limb(cr, {x - r * 1.6, y - r * 1.0}, {x - r * 0.2, y - r * 0.1}, r * 0.95, a.fur);
  blob(cr, x, y, r * 1.08, r * 0.9, a.fur, 0.12);
  ellipsePath(cr, x + r * 0.3, y - r * 0.35, r * 0.6, r * 0.35, 0.1);
  setColour(cr, a.light);
  cairo_fill(cr);
  drawEye(cr, x + r * 0.35, y + r * 0.3, r * 0.28, l.blink);
  smile(cr, x + r * 0.45, y - r * 0.3, r * 0.32, l.mouthOpen);
  cheeks(cr, x + r * 0.05, y - r * 0.15, 0, r * 0.14);
}

void elephantHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  // Big ear behind the head, flapping with the wiggle.
  blob(cr, x - r * 0.55, y + r * 0.05, r * 0.75, r * 0.95, a.fur, l.wiggle);
  blob(cr, x - r * 0.55, y + r * 0.05, r * 0.5, r * 0.7, a.light, l.wiggle);
  // Trunk curling round the steering wheel.
  const Pt s = a.steering;
  // The root moves with the head but the end is tied to the steering wheel, so the trunk bends as
  // the elephant bobs and keeps its grip. As in limb, a wide dark pass comes first and a narrower
  // coloured one second.
  cairo_move_to(cr, x + r * 0.55, y - r * 0.1);
  cairo_curve_to(cr, x + r * 1.2, y - r * 0.3, s.x + 4, s.y + a.steeringR * 1.6, s.x + a.steeringR * 0.3,
                 s.y + a.steeringR * 0.6);
  setColour(cr, shade(a.fur, -0.45));
  cairo_set_line_width(cr, r * 0.5 + 2.5);
  cairo_stroke(cr);
  // This curve must stay identical to the one above, or the rim would no longer follow the trunk.
  cairo_move_to(cr, x + r * 0.55, y - r * 0.1);
  cairo_curve_to(cr, x + r * 1.2, y - r * 0.3, s.x + 4, s.y + a.steeringR * 1.6, s.x + a.steeringR * 0.3,
                 s.y + a.steeringR * 0.6);
  setColour(cr, a.fur);
  cairo_set_line_width(cr, r * 0.5);
  cairo_stroke(cr);
  // Painted after ear and trunk so that it covers the ear's front part and the trunk's root.
  blob(cr, x, y, r, r * 0.92, a.fur);
  // Tusk.
  cairo_move_to(cr, x + r * 0.5, y - r * 0.45);
  cairo_curve_to(cr, x + r * 0.8, y - r * 0.6, x + r * 1.0, y - r * 0.5, x + r * 1.05, y - r * 0.3);
  cairo_line_to(cr, x + r * 0.6, y - r * 0.3);
  cairo_close_path(cr);
  paintShape(cr, hex(0xfffbe8), shade(a.fur, -0.45), 1.2);
  drawEye(cr, x + r * 0.35, y + r * 0.25, r * 0.22, l.blink);
  cheeks(cr, x + r * 0.2, y - r * 0.2, 0, r * 0.16);
  // Little hair on top.
  cairo_move_to(cr, x, y + r * 0.9);
  cairo_line_to(cr, x - r * 0.1, y + r * 1.15);
  cairo_move_to(cr, x + r * 0.12, y + r * 0.9);
  cairo_line_to(cr, x + r * 0.12, y + r * 1.15);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
}

void duckHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  // The lower end sits at the torso's rest position and only the upper end bobs, so the neck
  // stretches slightly instead of sliding over the car.
  limb(cr, a.torso, {x - r * 0.2, y - r * 0.2}, r * 1.1, a.fur);
  blob(cr, x, y, r, r, a.fur);
  // Feather tuft.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, x + i * r * 0.15, y + r * 0.9);
    cairo_curve_to(cr, x + i * r * 0.3, y + r * 1.3, x + i * r * 0.4 + r * 0.2, y + r * 1.35, x + i * r * 0.5 + r * 0.25,
                   y + r * 1.25);
  }
  setColour(cr, shade(a.fur, -0.3));
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  // Flat bill, opening a little on alternate frames.
  const double open = l.mouthOpen ? r * 0.12 : 0;
  ellipsePath(cr, x + r * 1.15, y - r * 0.2 - open, r * 0.75, r * 0.22);
  paintShape(cr, shade(a.light, -0.1), shade(a.light, -0.5), 1.4);
  ellipsePath(cr, x + r * 1.15, y - r * 0.02 + open, r * 0.8, r * 0.26);
  paintShape(cr, a.light, shade(a.light, -0.5), 1.4);
  circlePath(cr, x + r * 1.4, y + r * 0.06 + open, r * 0.05);
  setColour(cr, kInk);
  cairo_fill(cr);
  drawEye(cr, x + r * 0.3, y + r * 0.35, r * 0.26, l.blink);
  cheeks(cr, x + r * 0.2, y - r * 0.25, 0, r * 0.15);
}

void dogHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  const Rgb ear = shade(a.fur, -0.35);
  // Multiplying by s mirrors the tilt, so the ears swing out and in together. The wiggle stays
  // within 0.2 either way, which keeps the tilt between 0.15 and 0.55 and stops an ear from
  // swinging inwards.
  for (double s : {-1.0, 1.0}) blob(cr, x + s * r * 0.95, y - r * 0.1, r * 0.32, r * 0.7, ear, s * (0.35 + l.wiggle));
  blob(cr, x, y, r, r * 0.95, a.fur);
  // Patch round one eye.
  ellipsePath(cr, x + r * 0.33, y + r * 0.22, r * 0.32, r * 0.36);
  setColour(cr, shade(a.fur, -0.25));
  cairo_fill(cr);
  ellipsePath(cr, x, y - r * 0.38, r * 0.55, r * 0.42);
  setColour(cr, a.light);
  cairo_fill(cr);
  drawEye(cr, x - r * 0.32, y + r * 0.2, r * 0.23, l.blink);
  drawEye(cr, x + r * 0.32, y + r * 0.2, r * 0.23, l.blink);
  ellipsePath(cr, x, y - r * 0.18, r * 0.2, r * 0.14);
  setColour(cr, kInk);
  cairo_fill(cr);
  // For the dog an open mouth means a tongue. It is painted before the mouth line, which is why
  // smile below is asked for the closed form in every look.
  if (l.mouthOpen) {
    ellipsePath(cr, x + r * 0.12, y - r * 0.7, r * 0.14, r * 0.2);
    paintShape(cr, hex(0xff7a9a), hex(0xc0405a), 1.2);
  }
  smile(cr, x, y - r * 0.42, r * 0.28, false);
}

void crocodileHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  // Long snout stretching forward over the bonnet, teeth along the jaw.
  const double tipX = x + r * 6.6, tipY = y - r * 1.55;
  const double open = l.mouthOpen ? r * 0.18 : 0;
  // One outline serves both jaws; dy shifts it up or down as a whole. Both take their rim from the
  // fur, so they read as one animal despite different fills.
  auto snout = [&](double dy, Rgb fill) {
    cairo_move_to(cr, x, y + r * 0.55 + dy);
    cairo_curve_to(cr, x + r * 2.5, y + r * 0.2 + dy, tipX - r * 1.5, tipY + r * 0.8 + dy, tipX, tipY + r * 0.3 + dy);
    cairo_curve_to(cr, tipX + r * 0.35, tipY + dy, tipX + r * 0.1, tipY - r * 0.45 + dy, tipX - r * 0.4,
                   tipY - r * 0.4 + dy);
    cairo_curve_to(cr, tipX - r * 2.0, tipY - r * 0.1 + dy, x + r * 2.0, y - r * 0.6 + dy, x, y - r * 0.5 + dy);
    cairo_close_path(cr);
    paintShape(cr, fill, shade(a.fur, -0.5), 1.6);
  };
  // The order is lower jaw, teeth, upper jaw, so the teeth lie over the lower jaw and under the
  // upper one.
  snout(-open, shade(a.light, -0.1));
  // Teeth under the upper jaw.
  setColour(cr, palette::white);
  for (int i = 0; i < 6; ++i) {
    // Six teeth from 20% to 85% of the way to the tip, which leaves the cheek and the nose free.
    const double t = 0.2 + 0.13 * i;
    const double tx = x + (tipX - x) * t, ty = y - r * 0.4 + (tipY - r * 0.35 - (y - r * 0.4)) * t;
    cairo_move_to(cr, tx - r * 0.15, ty + 1);
    cairo_line_to(cr, tx, ty - r * 0.3);
    cairo_line_to(cr, tx + r * 0.15, ty + 1);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  snout(open, a.fur);
  for (double s : {-0.4, 0.0}) {
    circlePath(cr, tipX + s * r, tipY + r * 0.2 + open, r * 0.08);
    setColour(cr, kInk);
    cairo_fill(cr);
  }
  // Covers the back ends of both jaws, which start at the head's centre.
  blob(cr, x, y, r, r * 0.85, a.fur);
  // Eyes on top of the head.
  for (double s : {-0.45, 0.4}) {
    blob(cr, x + s * r, y + r * 0.8, r * 0.45, r * 0.45, a.fur);
    drawEye(cr, x + s * r, y + r * 0.9, r * 0.32, l.blink);
  }
  cheeks(cr, x + r * 0.3, y - r * 0.2, 0, r * 0.18);
}

void giraffeHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  // Long spotted neck leaning forward.
  const Pt base = {a.torso.x + a.torsoR * 0.5, a.torso.y + a.torsoR * 0.3};
  // The lower end is fixed to the torso's rest position, at (-32, -30) for the table's values, and
  // only the upper end follows the bob.
  limb(cr, base, {x - r * 0.3, y - r * 0.3}, r * 1.45, a.fur);
  // Started afresh with the same number on every call, so the spots keep their places from frame
  // to frame. One generator carried across frames would make them flicker.
  Dice dice(7);
  for (int i = 1; i < 7; ++i) {
    // Runs from 1/7 to 6/7, which keeps spots off both ends of the neck. The 7.0 matters: an
    // integer division would give 0 each time.
    const double t = i / 7.0;
    const double px = base.x + (x - r * 0.3 - base.x) * t, py = base.y + (y - r * 0.3 - base.y) * t;
    ellipsePath(cr, px + dice.uniform(-3, 3), py + dice.uniform(-3, 3), r * 0.28, r * 0.22, dice.uniform(0, 3));
  }
  setColour(cr, a.light);
  cairo_fill(cr);
  // Horns and ear.
  for (double s : {-0.35, 0.1}) {
    limb(cr, {x + s * r, y + r * 0.6}, {x + s * r - r * 0.1, y + r * 1.3}, r * 0.16, a.fur);
    circlePath(cr, x + s * r - r * 0.1, y + r * 1.35, r * 0.16);
    paintShape(cr, a.light, shade(a.light, -0.4), 1);
  }
  // Ear and horns come before the skull, which hides where they are attached.
  blob(cr, x - r * 0.75, y + r * 0.45, r * 0.38, r * 0.18, a.fur, 0.5 + l.wiggle);
  blob(cr, x, y, r, r * 0.8, a.fur, 0.15);
  ellipsePath(cr, x + r * 0.75, y - r * 0.2, r * 0.55, r * 0.45, 0.2);
  paintShape(cr, hex(0xf9dd8a), shade(a.fur, -0.45), 1.2);
  circlePath(cr, x + r * 1.0, y - r * 0.05, r * 0.07);
  setColour(cr, kInk);
  cairo_fill(cr);
  drawEye(cr, x + r * 0.1, y + r * 0.25, r * 0.28, l.blink);
  smile(cr, x + r * 0.8, y - r * 0.4, r * 0.25, l.mouthOpen);
}

void rabbitHead(cairo_t* cr, const CarArt& a, const Look& l) {
  const double x = a.head.x, y = a.head.y + l.bob, r = a.headR;
  for (double s : {-1.0, 1.0}) {
    // Equals s * (0.25 + wiggle), so the ears mirror each other. With a wiggle of at most 0.2
    // either way the size stays between 0.05 and 0.45.
    const double angle = s * 0.25 + l.wiggle * s;
    const double ex = x + s * r * 0.42 - std::sin(angle) * r, ey = y + r * 1.45;
    blob(cr, ex, ey, r * 0.3, r * 0.85, a.fur, -angle);
    blob(cr, ex, ey, r * 0.15, r * 0.62, a.light, -angle);
  }
  blob(cr, x, y, r, r * 0.92, a.fur);
  drawEye(cr, x - r * 0.32, y + r * 0.15, r * 0.24, l.blink);
  drawEye(cr, x + r * 0.32, y + r * 0.15, r * 0.24, l.blink);
  ellipsePath(cr, x, y - r * 0.2, r * 0.13, r * 0.09);
  setColour(cr, hex(0xff6f9a));
  cairo_fill(cr);
  // Buck teeth and whiskers.
  roundRectPath(cr, x - r * 0.14, y - r * 0.62, r * 0.28, r * 0.22, r * 0.04);
  paintShape(cr, palette::white, hex(0x9a8a80), 1);
  // Splits the single tooth rectangle into two teeth; it spans the same height, from 0.62 r to 0.4
  // r below the centre.
  cairo_move_to(cr, x, y - r * 0.62);
  cairo_line_to(cr, x, y - r * 0.4);
  setColour(cr, hex(0x9a8a80));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  // The teeth show in every look, so this head ignores mouthOpen and the mouth line stays closed.
  smile(cr, x, y - r * 0.38, r * 0.2, false);
  setColour(cr, hex(0x8a8080));
  cairo_set_line_width(cr, 1);
  for (double s : {-1.0, 1.0})
    for (double dy : {-0.05, 0.08}) {
      cairo_move_to(cr, x + s * r * 0.25, y - r * 0.28);
      cairo_line_to(cr, x + s * r * 0.85, y - r * 0.28 + dy * r * 2);
    }
  cairo_stroke(cr);
  cheeks(cr, x, y - r * 0.3, r * 0.55, r * 0.13);
}

void drawHead(cairo_t* cr, const CarArt& a, const Look& l) {
  // There is no default case, so a compiler that checks enum switches can point out an animal that
  // has no head yet.
  switch (a.animal) {
    case Animal::Monkey: return monkeyHead(cr, a, l);
    case Animal::Tortoise: return tortoiseHead(cr, a, l);
    case Animal::Elephant: return elephantHead(cr, a, l);
    case Animal::Duck: return duckHead(cr, a, l);
    case Animal::Dog: return dogHead(cr, a, l);
    case Animal::Crocodile: return crocodileHead(cr, a, l);
    case Animal::Giraffe: return giraffeHead(cr, a, l);
    case Animal::Rabbit: return rabbitHead(cr, a, l);
  }
}

// ---- the car body ----

void bodyPattern(cairo_t* cr, const CarArt& a, double x0, double y0, double x1, double y1) {
  // The corners are the bounds of the clipped body, not its shape. Several patterns run past them,
  // so the caller must have the body set as the clip.
  const double w = x1 - x0, h = y1 - y0;
  switch (a.pattern) {
    case Pattern::Stripe:
      cairo_rectangle(cr, x0, y0 + h * 0.42, w, h * 0.16);
      setColour(cr, a.trim);
      cairo_fill(cr);
      break;
    case Pattern::Hexagons: {
      const double s = 15;
      setColour(cr, shade(a.paint, -0.35));
      cairo_set_line_width(cr, 2.2);
      // Starts one cell early and ends one late so that cut hexagons fill the edges. Rows are 22.5
      // apart and columns 26.25; odd rows shift by 13.05, about half a column, to interlock.
      for (double yy = y0; yy < y1 + s; yy += s * 1.5)
        for (double xx = x0 - s; xx < x1 + s; xx += s * 1.75) {
          const double cx = xx + (static_cast<int>((yy - y0) / (s * 1.5)) % 2) * s * 0.87;
          cairo_new_sub_path(cr);
          for (int k = 0; k < 6; ++k)
            cairo_line_to(cr, cx + s * 0.8 * std::cos(M_PI / 6 + k * M_PI / 3),
                          yy + s * 0.8 * std::sin(M_PI / 6 + k * M_PI / 3));
          cairo_close_path(cr);
        }
      cairo_stroke(cr);
      break;
    }
    case Pattern::Stars:
      for (int i = 0; i < 4; ++i) {
        // Centres at 15, 37, 59 and 81% of the width, alternating between 40 and 55% of the
        // height.
        starPath(cr, x0 + w * (0.15 + 0.22 * i), y0 + h * (i % 2 ? 0.55 : 0.4), 7, 3);
        setColour(cr, a.trim);
        cairo_fill(cr);
      }
      break;
    case Pattern::Waves:
      cairo_move_to(cr, x0, y0 + h * 0.5);
      // Each step is one arch 16 wide. The control points lie 6 above the line, which lifts the
      // curve by 4.5 at its middle. The last arch may pass x1 and is cut by the clip.
      for (double xx = x0; xx < x1; xx += 16)
        cairo_curve_to(cr, xx + 4, y0 + h * 0.5 + 6, xx + 12, y0 + h * 0.5 + 6, xx + 16, y0 + h * 0.5);
      setColour(cr, a.trim);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    case Pattern::Scales:
      setColour(cr, shade(a.paint, -0.2));
      cairo_set_line_width(cr, 1.6);
      for (double yy = y0 + 8; yy < y1; yy += 12)
        for (double xx = x0 + ((static_cast<int>(yy) / 12) % 2) * 6; xx < x1; xx += 12) {
          // Starts each scale on its own; otherwise cairo would connect neighbouring arcs with
          // straight lines.
          cairo_new_sub_path(cr);
          // From pi to 2 pi is the lower half with y up. A radius of 6 at a spacing of 12 makes
          // neighbouring scales touch.
          cairo_arc(cr, xx, yy, 6, M_PI, 2 * M_PI);
        }
      cairo_stroke(cr);
      break;
    case Pattern::Spots: {
      // The same start on every call, for the same reason as the giraffe's neck: the spots must
      // not jump between frames.
      Dice dice(3);
      for (int i = 0; i < 14; ++i) {
        ellipsePath(cr, dice.uniform(x0, x1), dice.uniform(y0, y1), dice.uniform(5, 9), dice.uniform(4, 7),
                    dice.uniform(0, 3));
      }
      setColour(cr, a.trim);
      cairo_fill(cr);
      break;
    }
    case Pattern::Hearts:
      for (int i = 0; i < 4; ++i) {
        // The heart is drawn around this point, with its tip 6 below and the notch between its
        // lobes 2.4 above.
        const double hx = x0 + w * (0.15 + 0.22 * i), hy = y0 + h * 0.5, s = 6;
        cairo_move_to(cr, hx, hy - s);
        cairo_curve_to(cr, hx - s * 1.6, hy + s * 0.2, hx - s * 0.6, hy + s * 1.3, hx, hy + s * 0.4);
        cairo_curve_to(cr, hx + s * 0.6, hy + s * 1.3, hx + s * 1.6, hy + s * 0.2, hx, hy - s);
        cairo_close_path(cr);
        setColour(cr, a.trim);
        cairo_fill(cr);
      }
      break;
  }
}

void drawBody(cairo_t* cr, const CarInfo& car, const CarArt& a) {
  const std::vector<Pt> outline(car.outline.begin(), car.outline.end());
  const std::vector<Pt> body = clipBelow(outline, a.splitA, a.splitB);
  // Start values that any real point replaces. The split line must leave some of the outline, or
  // these would survive as the bounds.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const Pt& p : body) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  smoothPolygonPath(cr, body, 12);
  cairo_save(cr);
  // Keeps the path for the gradient fill below, while the clip confines pattern, sill and shine to
  // the body until the restore.
  cairo_clip_preserve(cr);
  verticalGradient(cr, y1, shade(a.paint, 0.25), y0, shade(a.paint, -0.3));
  cairo_fill(cr);
  bodyPattern(cr, a, x0, y0, x1, y1);
  // Sill along the bottom, shine along the top.
  cairo_rectangle(cr, x0, y0, x1 - x0, (y1 - y0) * 0.16);
  setColour(cr, shade(a.paint, -0.45));
  cairo_fill(cr);
  smoothPolygonPath(cr, body, 12);
  // The stroke is centred on the body's edge and the clip cuts its outer half, so 3 of the 6
  // points show.
  cairo_set_line_width(cr, 6);
  cairo_translate(cr, 0, -3);
  setColour(cr, withAlpha(palette::white, 0.35));
  cairo_stroke(cr);
  // Ends the clip before lamps and outline are drawn. Under the clip the final outline would lose
  // its outer half.
  cairo_restore(cr);
  // Head lamp at the front, tail lamp at the back.
  const double lampY = y0 + (y1 - y0) * 0.45;
  circlePath(cr, x1 - 7, lampY, 5);
  paintShape(cr, hex(0xfff6a0), shade(a.paint, -0.5), 1.5);
  roundRectPath(cr, x0 + 2, lampY - 4, 6, 8, 2);
  paintShape(cr, hex(0xff4d4d), shade(a.paint, -0.5), 1.2);
  smoothPolygonPath(cr, body, 12);
  strokeWith(cr, shade(a.paint, -0.55), 2.5);
  cairo_new_path(cr);
}

void drawSteering(cairo_t* cr, const CarArt& a, const Look& l) {
  const Pt s = a.steering;
  // The elephant steers with its trunk, which elephantHead draws, so it gets neither arm nor hand.
  if (a.animal != Animal::Elephant) {
    // Uses the same half bob as drawTorso, so the arm stays attached to the body while its other
    // end rests on the wheel.
    const Pt shoulder = {a.torso.x + a.torsoR * 0.45, a.torso.y + a.torsoR * 0.35 + l.bob * 0.5};
    // The minimum width matters for the tortoise, whose 12 * 0.32 = 3.84 becomes 4.
    limb(cr, shoulder, {s.x - a.steeringR * 0.3, s.y + a.steeringR * 0.5}, std::max(4.0, a.torsoR * 0.32), a.fur);
  }
  // Column down into the dashboard, then the rim seen from the side with its hub.
  cairo_move_to(cr, s.x, s.y);
  cairo_line_to(cr, s.x + a.steeringR * 0.7, s.y - a.steeringR * 1.5);
  setColour(cr, hex(0x3a3a44));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  ellipsePath(cr, s.x, s.y, a.steeringR * 0.42, a.steeringR, -0.3);
  setColour(cr, hex(0x24242a));
  cairo_set_line_width(cr, 4);
  // Keeps the ellipse so that the thin light line can run along the middle of the dark rim.
  cairo_stroke_preserve(cr);
  setColour(cr, hex(0x6a6a78));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  circlePath(cr, s.x, s.y, std::max(1.5, a.steeringR * 0.2));
  setColour(cr, palette::red);
  cairo_fill(cr);
  if (a.animal != Animal::Elephant) {
    // Drawn after the rim, so the hand appears to close round it.
    circlePath(cr, s.x - a.steeringR * 0.25, s.y + a.steeringR * 0.55, std::max(3.0, a.torsoR * 0.22));
    paintShape(cr, a.animal == Animal::Monkey ? a.light : a.fur, shade(a.fur, -0.45), 1.3);
  }
}

void drawTorso(cairo_t* cr, const CarArt& a, const Look& l) {
  // Half the head's bob, so the head moves against the body rather than the driver moving as one
  // stiff piece.
  const double y = a.torso.y + l.bob * 0.5;
  blob(cr, a.torso.x, y, a.torsoR * 0.95, a.torsoR, a.fur);
  if (a.animal != Animal::Giraffe && a.animal != Animal::Crocodile && a.animal != Animal::Tortoise) {
    ellipsePath(cr, a.torso.x + a.torsoR * 0.2, y, a.torsoR * 0.55, a.torsoR * 0.7);
    setColour(cr, mix(a.fur, palette::white, a.animal == Animal::Duck ? 0.35 : 0.5));
    cairo_fill(cr);
  }
}

/// The whole chassis frame in design space: driver behind and above the body, hands on the wheel.
void drawChassis(cairo_t* cr, const CarInfo& car, const Look& l) {
  const CarArt& a = carArt()[car.number - 1];
  // The order makes the picture: the body hides the lower torso, the arm reaches across the body
  // to the wheel, and the head comes last so that trunk, snout and neck lie over the car. The
  // caller must have set up design space.
  drawTorso(cr, a, l);
  drawBody(cr, car, a);
  drawSteering(cr, a, l);
  drawHead(cr, a, l);
}

/// Half width and half height (design points) that hold the outline and every frame's ink.
Size chassisFrame(const CarInfo& car) {
  const Size outline = outlineFrame({car.outline.begin(), car.outline.end()}, 0, 0);
  double hx = outline.w / 2.0, hy = outline.h / 2.0;
  // Bob and ears differ from look to look, so all of them are measured and the sheet can use one
  // cell size.
  for (const Look& look : sheetLooks(car)) {
    // With no extents given, the recording surface is unbounded and no ink is cut off before it is
    // measured.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(rec);
    // Puts the chassis origin at (0, 0), so the extents read below are distances from it.
    designSpace(cr, 0, 0);
    drawChassis(cr, car, look);
    cairo_destroy(cr);
    double x, y, w, h;
    cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
    cairo_surface_destroy(rec);
    // Takes the larger reach of the two sides, which keeps the origin in the middle. Ink from x =
    // -120 with w = 200 reaches 120 left and 80 right, so hx becomes at least 120.
    hx = std::max({hx, -x, x + w});
    hy = std::max({hy, -y, y + h});
  }
  const int margin = 2;
  // Rounds up before doubling, so the size is even and the centre falls on a whole pixel. A half
  // width of 120.3 gives 2 * (121 + 2) = 246.
  return {2 * (static_cast<int>(std::ceil(hx)) + margin), 2 * (static_cast<int>(std::ceil(hy)) + margin)};
}

void drawWheelPart(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
  // A chunky axle cover: a toothed ring round a domed cap.
  cairo_new_path(cr);
  const int teeth = 10;
  for (int i = 0; i < teeth * 2; ++i) {
    // Twenty corners, 18 degrees apart, switch between the full radius and 0.82 of it, which gives
    // ten teeth.
    const double a = M_PI * i / teeth, rr = (i % 2 == 0) ? r : r * 0.82;
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  paintShape(cr, hex(0x8d93a0), hex(0x44474f), std::max(1.0, r * 0.07));
  circlePath(cr, cx, cy, r * 0.6);
  // The highlight is offset towards smaller x and y, which is the upper left only when y points
  // down. That is why drawWholeCar flips the axis before calling this.
  radialGradient(cr, cx - r * 0.2, cy - r * 0.2, r * 0.7, shade(colour, 0.5), shade(colour, -0.2));
  cairo_fill_preserve(cr);
  strokeWith(cr, shade(colour, -0.5), std::max(1.0, r * 0.06));
  cairo_new_path(cr);
  circlePath(cr, cx, cy, r * 0.18);
  setColour(cr, hex(0x44474f));
  cairo_fill(cr);
}

void drawWholeCar(cairo_t* cr, const CarInfo& car) {
  const bool withWheelPart = car.number != 2;  // the tortoise keeps its wheel part hidden
  const CarArt& a = carArt()[car.number - 1];
  // Uses the first driving frame, where the bob is 0.
  drawChassis(cr, car, lookOf(0, car.frameCount));
  // Sprites are drawn front wheel, rear wheel, wheel part over the body, as in a race.
  cairo_save(cr);
  cairo_scale(cr, 1, -1);  // tyres are symmetric; draw them in pixel orientation
  // The y offset is negated to undo the flip: a hub at y = -20 is drawn at 20 in flipped space and
  // ends up 20 below the origin.
  drawTyre(cr, car.frontOffset.x, -car.frontOffset.y, car.frontRadius, a.hub);
  drawTyre(cr, car.rearOffset.x, -car.rearOffset.y, car.rearRadius, a.hub);
  if (withWheelPart) drawWheelPart(cr, car.wheelPartOffset.x, -car.wheelPartOffset.y, car.wheelPartRadius, a.trim);
  cairo_restore(cr);
}

void addCar(Pack& pack, const CarInfo& car) {
  const CarArt& art = carArt()[car.number - 1];

  // Body animation sheet and its property list.
  const Size frame = chassisFrame(car);
  // Driving names first, then happy ones, the same order as sheetLooks. The picture below uses one
  // index for both lists.
  std::vector<std::string> names;
  for (int f = 1; f <= car.frameCount; ++f) names.push_back(frameName(car, f));
  for (int f = 1; f <= kHappyFrames; ++f) names.push_back(happyFrameName(car, f));
  int sheetW = 0, sheetH = 0;
  const std::vector<SheetFrame> frames = gridLayout(names, frame.w, frame.h, 2, sheetW, sheetH);
  const std::string texture = sheetPicture(car);
  // Everything is captured by value, including a copy of the car, so the callback does not depend
  // on addCar's locals still existing.
  pack.addPicture(texture, sheetW, sheetH, [car, frames, looks = sheetLooks(car)](Canvas& c) {
    for (size_t f = 0; f < frames.size(); ++f) {
      cairo_save(c.cr());
      // Confines each pose to its own cell, so nothing can spill into a neighbour.
      cairo_rectangle(c.cr(), frames[f].x, frames[f].y, frames[f].w, frames[f].h);
      cairo_clip(c.cr());
      // The middle of the cell becomes the chassis origin, which fits the symmetrical size from
      // chassisFrame.
      designSpace(c.cr(), frames[f].x + frames[f].w / 2.0, frames[f].y + frames[f].h / 2.0);
      drawChassis(c.cr(), car, looks[f]);
      cairo_restore(c.cr());
    }
  });
  // Built from the same frames and sheet size as the picture, so the coordinates in the list match
  // the drawing.
  pack.add(car.sheet, [frames, texture, sheetW, sheetH](const std::filesystem::path& file) {
    std::ofstream out(file);
    out << sheetPlist(frames, texture, sheetW, sheetH);
    // Catches a failed open as well, since writing to a stream that did not open leaves it in a
    // failed state.
    if (!out) throw std::runtime_error("cannot write " + file.string());
  });

  // Tyres: a picture exactly two radii across, hub at its centre.
  auto tyre = [&](const char* name, double r) {
    // Front and rear wheels, or several cars, may name the same picture. The first request decides
    // its size and hub colour.
    if (pack.has(name)) return;
    // Rounds up to whole pixels: a radius of 17.3 gives 34.6 and so a picture of 35.
    const int size = static_cast<int>(std::ceil(2 * r));
    pack.addPicture(name, size, size, [r, size, hub = art.hub](Canvas& c) {
      // Half a pixel less than the radius leaves room for the soft edge inside the picture.
      drawTyre(c.cr(), size / 2.0, size / 2.0, r - 0.5, hub);
    });
  };
  tyre(car.frontWheel, car.frontRadius);
  tyre(car.rearWheel, car.rearRadius);

  const double partR = car.wheelPartRadius;
  const int partSize = static_cast<int>(std::ceil(2 * partR));
  pack.addPicture(car.wheelPart, partSize, partSize, [partR, partSize, trim = art.trim](Canvas& c) {
    drawWheelPart(c.cr(), partSize / 2.0, partSize / 2.0, partR - 0.5, trim);
  });

  // Selection-screen preview: the assembled car standing on a soft shadow.
  pack.addPicture(previewPicture(car), 402, 256, [car](Canvas& c) {
    cairo_t* cr = c.cr();
    double x0, y0, x1, y1;
    assembledCarExtents(car, x0, y0, x1, y1);
    // The car fills the upper 212 rows; the rows below stay clear for the panel's status line.
    const double top = 8, bottom = 212;
    // The tighter direction decides, so the car keeps its proportions. For 300 by 200 points the
    // ratios are 378 / 300 = 1.26 and 204 / 200 = 1.02, and 1.02 is used.
    const double scale = std::min((c.width() - 24) / (x1 - x0), (bottom - top) / (y1 - y0));
    // Places the middle of the extents at the centre of the width and at row 110. The signs differ
    // because y grows upwards in design space and downwards in the picture.
    const double cx = c.width() / 2.0 - (x0 + x1) / 2 * scale, cy = (top + bottom) / 2 + (y0 + y1) / 2 * scale;
    // Drawn in pixels before the switch to design space, and before the car so that the tyres
    // stand on it. Its centre is 4 rows above the lowest point.
    ellipsePath(cr, c.width() / 2.0, cy - y0 * scale - 4, (x1 - x0) * scale * 0.45, 9);
    setColour(cr, withAlpha(hex(0x000000), 0.22));
    cairo_fill(cr);
    designSpace(cr, cx, cy);
    // Must follow designSpace, so that the car grows around its own origin, already placed at (cx,
    // cy).
    cairo_scale(cr, scale, scale);
    drawAssembledCar(cr, car);
  });
}

}  // namespace

// The context must already be in design space, with the chassis origin where the car should stand.
void drawAssembledCar(cairo_t* cr, const CarInfo& car) { drawWholeCar(cr, car); }

void assembledCarExtents(const CarInfo& car, double& x0, double& y0, double& x1, double& y1) {
  // Draws every look of the car to measure it, so callers that need the values repeatedly should
  // keep them.
  const Size f = chassisFrame(car);
  x0 = -f.w / 2.0, x1 = f.w / 2.0, y0 = -f.h / 2.0, y1 = f.h / 2.0;
  for (auto [o, r] : {std::pair{car.frontOffset, car.frontRadius}, std::pair{car.rearOffset, car.rearRadius}}) {
    // Tyres can hang outside the chassis frame: a hub at y = -20 with radius 25 pushes y0 down to
    // -45 if the frame ends higher. The wheel part is not measured.
    x0 = std::min(x0, o.x - r), x1 = std::max(x1, o.x + r), y0 = std::min(y0, o.y - r), y1 = std::max(y1, o.y + r);
  }
}

void addVehicles(Pack& pack) {
  // Every car shares the one pack, which lets a tyre picture added for one car serve a later one.
  for (const CarInfo& car : cars()) addCar(pack, car);
}

}  // namespace assetgen
