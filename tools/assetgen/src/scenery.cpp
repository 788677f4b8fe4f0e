// Each theme's race backdrop (sky, background hills, ground patches, far layer, prop row), its
// tileable road texture, the shared grass band and the theme cards of theme selection.
//
// Backdrop pictures are painted in design heights: the road runs near y = 350 of the 1024 x 768
// design, so hills rise from below it and props stand on it. A picture placed with its centre at
// design height yc is made tall enough to reach from below the road up to its content.
#include <cmath>

#include "catalogue.hpp"
#include "motifs.hpp"
#include "pack.hpp"

namespace assetgen {
namespace {

constexpr double kWidth = 1024;    // design width; pairs and far layers repeat every width
constexpr double kRoadLine = 330;  // design height where props are planted, just under the road

// One value per theme, and it steers more than the hills: paintGround picks the road material by
// it, drawSky adds sparkles for two of them and drawProp puts snow on pines for one.
enum class Skyline { Jungle, City, Dunes, Meadow, Peaks, Candy, Snow, Sea };
// A new prop needs a size in shapeOf and a case in drawProp. Without the first it falls back to a
// square of full height, and without the second its picture stays empty.
enum class Prop {
  Palm, RoundTree, Bush, Flower, House, Tower, Shop, Cactus, Pyramid, RockPile, Windmill, Barn, Pine, Cabin,
  Lollipop, CandyCane, Cupcake, IceCream, Snowman, Igloo, Penguin, Hut, Sandcastle, Lighthouse
};

// The rows of looks() fill these fields by position, so a field added or moved here must be added
// or moved in all eight rows too.
struct ThemeLook {
  Rgb skyTop, skyBottom;
  Rgb hill, hillFar;         // background pair and distant far layer
  Rgb ground, groundDark, speck;  // road texture
  Rgb cloud;
  Skyline skyline;
  std::vector<Prop> props;
  // Runs parallel to props: entry i belongs to prop i, so both lists must have the same length.
  std::vector<double> propY;  // design centre heights of the prop row
  // drawProp is handed entries 0 and 1, its colours a and b, so a theme needs at least two.
  std::vector<Rgb> propColours;
};

// Themes are numbered from 1 and callers index with theme - 1. The table is built on first use;
// C++ makes that initialisation safe between threads, which matters because picture jobs run in
// parallel.
const std::array<ThemeLook, 8>& looks() {
  using P = Prop;
  static const std::array<ThemeLook, 8> table{{
      {hex(0x3fb6e8), hex(0xd2f5e6), hex(0x2e8b3a), hex(0x6fbf6a), hex(0x7a4a2a), hex(0x5a331c), hex(0xa8744a),
       hex(0xffffff), Skyline::Jungle,
       {P::Palm, P::RoundTree, P::Bush, P::Palm, P::Flower, P::RoundTree, P::Bush},
       {384, 455, 405, 455, 380, 380, 350}, {hex(0x3f9e3a), hex(0xff6fa8)}},
      {hex(0x4aa8f0), hex(0xdaf0ff), hex(0x7d8fb3), hex(0xa9b8d6), hex(0x9a4a3a), hex(0x6a2f26), hex(0xd9d0c0),
       hex(0xeef2f8), Skyline::City, {P::House, P::Tower, P::Shop}, {480, 450, 470}, {hex(0xe8604a), hex(0x4a90d9)}},
      {hex(0xffa64d), hex(0xfff0c0), hex(0xe9a44f), hex(0xf3c98a), hex(0xd9984a), hex(0xb0742e), hex(0xf5c27a),
       hex(0xfff6e0), Skyline::Dunes,
       {P::Cactus, P::RockPile, P::Cactus, P::RockPile, P::Pyramid, P::Palm, P::Cactus},
       {300, 370, 385, 375, 380, 375, 375}, {hex(0x4caa48), hex(0xc98a4a)}},
      {hex(0x6ec6ff), hex(0xeaf8ff), hex(0x6cc444), hex(0xa6dcf0), hex(0x8a5a34), hex(0x64401f), hex(0xb8895c),
       hex(0xffffff), Skyline::Meadow,
       {P::RoundTree, P::Windmill, P::Barn, P::Bush, P::RoundTree, P::Flower}, {290, 245, 250, 205, 255, 250},
       {hex(0x4caa48), hex(0xe84a3a)}},
      {hex(0x5a8fd8), hex(0xdde9ff), hex(0x6d7c99), hex(0x9fb0cc), hex(0x6e6a70), hex(0x4a474d), hex(0x9a959c),
       hex(0xffffff), Skyline::Peaks, {P::Pine, P::Cabin, P::Pine, P::Pine, P::RockPile, P::Pine, P::Cabin},
       {260, 200, 250, 270, 195, 205, 205}, {hex(0x2f7a4a), hex(0xa0673a)}},
      {hex(0xff9ad5), hex(0xfff0fa), hex(0xff7ac0), hex(0xc9a0ff), hex(0x6b3a24), hex(0x4a2616), hex(0xffd6ea),
       hex(0xffd6f0), Skyline::Candy,
       {P::Lollipop, P::CandyCane, P::Cupcake, P::IceCream, P::Lollipop, P::CandyCane, P::Cupcake},
       {400, 385, 400, 400, 400, 400, 380}, {hex(0xff5aa8), hex(0x7ad0ff)}},
      {hex(0x7fcfff), hex(0xd8f2ff), hex(0xc4e4f7), hex(0x93c8ea), hex(0xdff3ff), hex(0xa9d4ee), hex(0xffffff),
       hex(0xffffff), Skyline::Snow, {P::Snowman, P::Pine, P::Igloo, P::Penguin, P::Pine, P::Snowman, P::Igloo},
       {215, 215, 215, 215, 215, 215, 215}, {hex(0x2f7a6a), hex(0xe84a3a)}},
      {hex(0x3fb0ff), hex(0xc8ecff), hex(0x1f8fd0), hex(0x7fc0e8), hex(0xf0d49a), hex(0xd9b470), hex(0xfff2d0),
       hex(0xffffff), Skyline::Sea, {P::Palm, P::Hut, P::Sandcastle, P::Lighthouse, P::Palm, P::Hut, P::Sandcastle},
       {400, 400, 400, 400, 400, 400, 400}, {hex(0x3f9e3a), hex(0xe84a3a)}},
  }};
  return table;
}

/// A picture band of the backdrop: centred at design height yc and reaching at least from `bottom`
/// to `top`. Its pixel height is twice the larger half.
struct Band {
  // Because the centre is fixed, the shorter side gets more than was asked for. Centre 475 with
  // 170 to 680 has halves of 305 and 205, so the band is 610 high and reaches from 170 up to 780.
  // The height is twice a whole number, so turning it into an int loses nothing.
  double yc, h;
  Band(double centre, double bottom, double top)
      : yc(centre), h(2 * std::ceil(std::max(top - centre, centre - bottom))) {}
  double top() const { return yc + h / 2; }
  double bottom() const { return yc - h / 2; }
  /// Makes (x pixels, y design height) the user space.
  void enter(cairo_t* cr) const {
    // Design height y lands on pixel row top() - y. With the top at 780, height 780 is row 0 and
    // height 170 is row 610. The shift must come before the flip, as cairo applies the later call
    // to the coordinates first.
    cairo_translate(cr, 0, top());
    cairo_scale(cr, 1, -1);
  }
};

/// Sum of sines with whole periods over the design width, so the edges join when tiled.
double wave(double x, double base, std::initializer_list<std::pair<int, double>> terms, double phase) {
  double y = base;
  int i = 0;
  // A term is a pair of whole waves across the width and their amplitude. The first term is
  // shifted by the phase, the second by twice the phase and so on. The terms 2, 20 and 5, 10 keep
  // the line within 30 of the base.
  for (auto [k, a] : terms) y += a * std::sin(2 * M_PI * k * x / kWidth + phase * (++i));
  return y;
}

/// Fills below a profile y(x) over [x0, x1] down to `floor`.
template <class F>
void profilePath(cairo_t* cr, double x0, double x1, double floor, F y) {
  cairo_move_to(cr, x0, floor);
  // The profile is sampled every 4 units; the small allowance keeps the last point when rounding
  // has pushed x slightly past x1. The floor may also lie above the profile, and then the area
  // over the line is enclosed, which is how the snow caps are made.
  for (double x = x0; x <= x1 + 0.1; x += 4) cairo_line_to(cr, x, y(x));
  cairo_line_to(cr, x1, floor);
  cairo_close_path(cr);
}

// Fills the current path and uses it up. The gradient's ends are given by the caller rather than
// measured from the path, so top should be near the crest for the light shade to show.
void fillDown(cairo_t* cr, double top, double bottom, Rgb c) {
  verticalGradient(cr, top, shade(c, 0.18), bottom, shade(c, -0.22));
  cairo_fill(cr);
}

// ---------------------------------------------------------------- road and ground

/// Paints the theme's ground material over [0,w) x [0,h) so that it tiles in both directions.
void paintGround(cairo_t* cr, int theme, double w, double h) {
  const ThemeLook& t = looks()[theme - 1];
  cairo_rectangle(cr, 0, 0, w, h);
  setColour(cr, t.ground);
  cairo_fill(cr);
  // The seed depends on the theme alone, so the road picture, the ground patch and the theme card
  // all ask for the same texture.
  Dice dice(theme * 97);
  // Every mark is painted at its place and at its wrapped places, so nothing breaks at the seams.
  auto wrapped = [&](auto mark) {
    // With a width of 256, a mark at x 250 that reaches 20 to each side would be cut at the right
    // edge. Its copy moved by -256 sits at -6 and shows the missing part up to 14 on the left. The
    // two directions together give nine copies, most of them usually outside the picture.
    for (double dx : {-w, 0.0, w})
      for (double dy : {-h, 0.0, h}) {
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        // The mark has to finish its own path with a fill or stroke, because the restore takes
        // back only the shift and not the path.
        mark();
        cairo_restore(cr);
      }
  };
  const Skyline kind = t.skyline;
  if (kind == Skyline::City) {
    // Brick wall: 64 x 32 bricks, every other row offset by half a brick.
    const int cols = static_cast<int>(w / 64);
    // A height of 512 holds 16 rows. The even number matters: the last row is an offset one and
    // the first is not, so the pattern goes on correctly when tiled upwards.
    for (int row = 0; row < h / 32; ++row)
      for (int col = -1; col <= cols; ++col) {
        // Columns start at -1 because an offset row begins with half a brick: column -1 then lies
        // at -32 to 32.
        const double x = col * 64 + (row % 2) * 32, y = row * 32;
        // A brick cut by the right edge reappears at the left with the same shade.
        const int brick = (col + cols) % cols;
        // The tone is computed from the row and the brick instead of taken from the Dice, so both
        // halves of a cut brick agree. It stays within 0.11 of the ground colour.
        const double tone = std::sin(row * 12.9898 + brick * 78.233) * 0.11;
        // A brick fills 60 x 28 of its 64 x 32 cell, and the ground colour left around it forms
        // mortar joints 4 wide.
        roundRectPath(cr, x + 2, y + 2, 60, 28, 4);
        setColour(cr, shade(t.ground, tone));
        cairo_fill(cr);
      }
    return;
  }
  if (kind == Skyline::Peaks) {
    // Cobbles of grey stone.
    for (int i = 0; i < 70; ++i) {
      const double x = dice.uniform(0, w), y = dice.uniform(0, h), r = dice.uniform(12, 26);
      const Rgb c = shade(t.ground, dice.uniform(-0.15, 0.2));
      wrapped([&] {
        ellipsePath(cr, x, y, r * 1.3, r, dice.uniform(0, 0.01));
        paintShape(cr, c, t.groundDark, 2);
      });
    }
    return;
  }
  // Soft blotches, then specks and pebbles (or sprinkles, shells, crystals) on top.
  for (int i = 0; i < 40; ++i) {
    const double x = dice.uniform(0, w), y = dice.uniform(0, h), r = dice.uniform(20, 50);
    // Dark and light blotches take turns. At a quarter opacity the overlaps build up softly
    // instead of showing hard shapes.
    const Rgb c = withAlpha(i % 2 ? t.groundDark : shade(t.ground, 0.12), 0.25);
    wrapped([&] {
      ellipsePath(cr, x, y, r * 1.6, r);
      setColour(cr, c);
      cairo_fill(cr);
    });
  }
  const int marks = 90;
  for (int i = 0; i < marks; ++i) {
    // All random values of a mark are drawn before wrapped runs. Drawing them inside would give
    // the nine copies different shapes, and the seam would show.
    const double x = dice.uniform(0, w), y = dice.uniform(0, h);
    const double r = dice.uniform(2.5, 7), a = dice.uniform(0, M_PI);
    // Candy uses the number as an index into its four sprinkle colours; the other materials only
    // ask whether it is 0.
    const int colourPick = dice.integer(0, 3);
    wrapped([&] {
      switch (kind) {
        case Skyline::Candy: {
          const Rgb sprinkle[] = {hex(0xff5aa8), hex(0xfff06a), hex(0x6ad4ff), hex(0xffffff)};
          cairo_move_to(cr, x - std::cos(a) * r, y - std::sin(a) * r);
          cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
          setColour(cr, sprinkle[colourPick]);
          cairo_set_line_width(cr, 4);
          cairo_stroke(cr);
          break;
        }
        case Skyline::Snow:
          // Three lines through one centre, turned by 60 degrees each, make a crystal with six
          // arms.
          for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, x - std::cos(a + k * M_PI / 3) * r, y - std::sin(a + k * M_PI / 3) * r);
            cairo_line_to(cr, x + std::cos(a + k * M_PI / 3) * r, y + std::sin(a + k * M_PI / 3) * r);
          }
          setColour(cr, colourPick == 0 ? hex(0x8fc4e6) : t.speck);
          cairo_set_line_width(cr, 1.6);
          cairo_stroke(cr);
          break;
        case Skyline::Sea:
          if (colourPick == 0) {
            cairo_new_path(cr);
            // The ground is painted with y downwards, so the angles from pi to 2 pi form the upper
            // half of a circle, a shell lying on its flat side.
            cairo_arc(cr, x, y, r + 2, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            paintShape(cr, hex(0xffe2d0), hex(0xc89a80), 1.2);
          } else {
            circlePath(cr, x, y, 1.5);
            setColour(cr, t.groundDark);
            cairo_fill(cr);
          }
          break;
        // Jungle, dunes and meadow end up here, since the city and the peaks have already returned
        // above.
        default:
          ellipsePath(cr, x, y, r * 1.3, r, a);
          paintShape(cr, colourPick == 0 ? t.groundDark : t.speck, shade(t.groundDark, -0.3), 1.2);
          break;
      }
    });
  }
}

// Registers the texture under the file name from the theme table. The size matches the tiles used
// for the ground patch and the theme card.
void addRoad(Pack& pack, int theme) {
  pack.addPicture(themes()[theme - 1].road, 256, 512, [theme](Canvas& c) { paintGround(c.cr(), theme, 256, 512); });
}

void addGrass(Pack& pack) {
  // The band along the top of every road: grass on the top rows, fading into a dark soil edge.
  pack.addPicture("grass.png", 128, 16, [](Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 128, 16);
    verticalGradient(cr, 0, hex(0x7fdc3c), 16, hex(0x3a8a22));
    cairo_fill(cr);
    Dice dice(4);
    for (int i = 0; i < 40; ++i) {
      const double x = dice.uniform(0, 128), h = dice.uniform(4, 9);
      // A blade that crosses the left or right edge is drawn again one picture width away, so the
      // band joins up when repeated.
      for (double dx : {-128.0, 0.0, 128.0}) {
        // A blade stands on the bottom row, is 4 wide at its foot and has its tip h rows up.
        cairo_move_to(cr, x + dx - 2, 16);
        cairo_line_to(cr, x + dx, 16 - h);
        cairo_line_to(cr, x + dx + 2, 16);
        cairo_close_path(cr);
      }
      setColour(cr, i % 2 ? hex(0x2e7a1c) : hex(0x5fbf2e));
      cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, 128, 2);
    setColour(cr, hex(0xa6ee6a));
    cairo_fill(cr);
    // This strip is painted last so that it covers the feet of the blades in the bottom two rows.
    cairo_rectangle(cr, 0, 14, 128, 2);
    setColour(cr, hex(0x2a5a18));
    cairo_fill(cr);
  });
}

// ---------------------------------------------------------------- skies and hills

void drawSky(cairo_t* cr, int theme, double w, double h) {
  // The sky is painted in plain pixels with y downwards, unlike the hills, so row 0 takes the top
  // colour.
  const ThemeLook& t = looks()[theme - 1];
  cairo_rectangle(cr, 0, 0, w, h);
  verticalGradient(cr, 0, t.skyTop, h, t.skyBottom);
  cairo_fill(cr);
  // The sun is placed by shares of the size, so the same code serves the full backdrop and the
  // small theme card. At 1024 x 768 it sits near (819, 123) with a radius of about 54.
  const double sx = w * 0.8, sy = h * 0.16, r = h * 0.07;
  circlePath(cr, sx, sy, r * 2.2);
  // The halo fades to fully transparent at its own edge, so no ring shows against the sky.
  radialGradient(cr, sx, sy, r * 2.2, withAlpha(hex(0xfff8c0), 0.7), withAlpha(hex(0xfff8c0), 0));
  cairo_fill(cr);
  circlePath(cr, sx, sy, r);
  // The bright centre is moved up and to the left, which makes the disc look round.
  radialGradient(cr, sx - r * 0.3, sy - r * 0.3, r * 1.4, hex(0xfffbe0), hex(0xffd23f));
  cairo_fill(cr);
  if (t.skyline == Skyline::Candy || t.skyline == Skyline::Snow) {
    Dice dice(theme);
    // Thirty small stars, kept to the upper half of the sky.
    for (int i = 0; i < 30; ++i) {
      starPath(cr, dice.uniform(0, w), dice.uniform(0, h * 0.5), dice.uniform(3, 7), 1.5);
      setColour(cr, withAlpha(palette::white, 0.8));
      cairo_fill(cr);
    }
  }
}

/// The background hill pair, in design space (x pixels 0..1024, y design height).
void drawSkyline(cairo_t* cr, int theme, int variant, double floor) {
  // The floor is the lowest design height to paint down to. addTheme passes the bottom of its
  // picture, and the theme card passes 0, which falls below the card's edge.
  const ThemeLook& t = looks()[theme - 1];
  // The variant shifts the waves, so the two pictures of a pair have different hills: the phase is
  // 2.6 for variant 1 and 4.5 for variant 2.
  const double ph = 0.7 + variant * 1.9;
  Dice dice(theme * 13 + variant);
  switch (t.skyline) {
    case Skyline::Jungle: {
      // The far layer is painted first and higher up, and the near one then covers its lower part.
      // The other layered skylines below keep the same order.
      for (int layer = 0; layer < 2; ++layer) {
        const Rgb c = layer == 0 ? t.hillFar : t.hill;
        const double base = layer == 0 ? 520 : 440;
        // Canopy of round tree tops along a gently waving line, repeated at the wrap.
        cairo_new_path(cr);
        profilePath(cr, 0, kWidth, floor, [&](double x) { return wave(x, base - 40, {{2, 20}, {5, 10}}, ph + layer); });
        for (double x = 0; x < kWidth; x += 46) {
          // The crowns follow the same wave as the line below them, 40 higher, and their radius
          // swings between 24 and 44 so that they do not look stamped.
          const double y = wave(x, base, {{2, 20}, {5, 10}}, ph + layer), r = 34 + 10 * std::sin(x * 0.13 + layer);
          // Copies one width to either side complete the crowns that are cut at the picture's
          // edges.
          for (double dx : {-kWidth, 0.0, kWidth}) circlePath(cr, x + dx, y, r);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        fillDown(cr, base + 60, floor, c);
      }
      break;
    }
    case Skyline::City: {
      for (int layer = 0; layer < 2; ++layer) {
        double x = 0;
        while (x < kWidth) {
          // bh is the design height of the roof, not the height of the building. The far layer's
          // range is higher, so its roofs can show over the near ones.
          const double bw = dice.uniform(60, 120), bh = dice.uniform(layer ? 430 : 500, layer ? 560 : 640);
          const Rgb c = shade(layer ? t.hill : t.hillFar, dice.uniform(-0.1, 0.1));
          // The size and colour are chosen before this loop, so a building cut by the right edge
          // goes on at the left unchanged. One from 1000 to 1080 also appears from -24 to 56.
          for (double dx : {-kWidth, 0.0, kWidth}) {
            const double bx = x + dx;
            // Copies that lie wholly outside the picture are skipped.
            if (bx > kWidth || bx + bw < 0) continue;
            // Four units are left free at the right of a building as a gap to the next one.
            cairo_rectangle(cr, bx, floor, bw - 4, bh - floor);
            fillDown(cr, bh, floor, c);
            setColour(cr, withAlpha(hex(0xfff4b0), layer ? 0.9 : 0.5));
            // Window rows start 24 under the roof and stop 20 above the floor. They are placed
            // from bx, so the windows of a wrapped copy line up with the original.
            for (double wy = bh - 24; wy > floor + 20; wy -= 30)
              for (double wx = bx + 10; wx < bx + bw - 20; wx += 20) cairo_rectangle(cr, wx, wy, 9, 14);
            cairo_fill(cr);
          }
          x += bw;
        }
      }
      break;
    }
    case Skyline::Dunes:
      for (int layer = 0; layer < 2; ++layer) {
        profilePath(cr, 0, kWidth, floor, [&](double x) {
          // The amplitudes add up to 75, so the near dunes stay between 345 and 495. The far ones
          // lie 60 higher and are lighter.
          return wave(x, layer ? 420 : 480, {{1, 40}, {3, 25}, {4, 10}}, ph + layer * 2);
        });
        fillDown(cr, 520, floor, layer ? t.hill : shade(t.hill, 0.2));
      }
      break;
    case Skyline::Meadow:
      for (int layer = 0; layer < 2; ++layer) {
        const double base = layer ? 440 : 510;
        // The profile is kept as a function because the trees below need the height of the crest
        // as well.
        auto y = [&](double x) { return wave(x, base, {{1, 45}, {2, 25}, {5, 8}}, ph + layer); };
        profilePath(cr, 0, kWidth, floor, y);
        fillDown(cr, base + 60, floor, layer ? t.hill : shade(t.hill, 0.25));
        // Little round trees along the crest.
        if (layer == 0)
          for (double x = 40; x < kWidth; x += 130) {
            const double ty = y(x);
            // The trunk starts 10 below the crest so that no gap shows on a slope. The nearer hill
            // is painted afterwards and may hide part of a tree.
            cairo_rectangle(cr, x - 3, ty - 10, 6, 26);
            setColour(cr, hex(0x7a5030));
            cairo_fill(cr);
            circlePath(cr, x, ty + 24, 16);
            setColour(cr, hex(0x3f9e3a));
            cairo_fill(cr);
          }
      }
      break;
    case Skyline::Peaks: {
      for (int layer = 0; layer < 2; ++layer) {
        const double base = layer ? 400 : 440;
        const int peaks = layer ? 5 : 4;
        auto y = [&](double x) {
          // u runs from 0 to 1 across one peak, and 1 - |2u - 1| turns that into a rise and a
          // fall. The near layer is shifted by half a peak: at x = 0 its u is 0.5, so a summit of
          // 400 + 150 = 550 stands right at the edge.
          const double u = std::fmod(x / kWidth * peaks + (layer ? 0.5 : 0) + 4, 1.0);
          return base + (layer ? 150 : 200) * (1 - std::fabs(2 * u - 1)) + 20 * std::sin(x * 0.05);
        };
        profilePath(cr, 0, kWidth, floor, y);
        fillDown(cr, base + 200, floor, layer ? t.hill : t.hillFar);
        // Snow caps: the upper part of each peak.
        cairo_save(cr);
        // The filled profile is gone by now, so it is built a second time to serve as the clip for
        // the snow.
        profilePath(cr, 0, kWidth, floor, y);
        cairo_clip(cr);
        const double snowLine = base + (layer ? 100 : 140);
        // The floor of 2000 is far above the picture, so this encloses everything over a wavy snow
        // line. Within the clip only the summits remain: the snow starts 140 up on far peaks and
        // 100 up on near ones.
        profilePath(cr, 0, kWidth, 2000, [&](double x) { return snowLine + 10 * std::sin(x * 0.2); });
        setColour(cr, hex(0xf6fbff));
        cairo_fill(cr);
        // The clip has to go before the next layer, which would otherwise be cut to this one's
        // shape.
        cairo_restore(cr);
      }
      break;
    }
    case Skyline::Candy: {
      // The two pictures alternate along the road, so each meets the other at both edges: the
      // icing line starts and ends at one height, and each hill's colour turns to the pair's
      // shared mix towards its edges, so no seam shows where they meet.
      const Rgb c = variant == 1 ? t.hill : t.hillFar;
      const Rgb joint = mix(t.hill, t.hillFar, 0.5);
      // This is how far the waves lie from their base at x = 0, and whole waves give the same
      // value at the other edge. Taking it away puts both ends at exactly 470 for either variant.
      const double edgeLift = wave(0, 0, {{1, 50}, {3, 20}}, ph);
      auto y = [&](double x) { return wave(x, 470, {{1, 50}, {3, 20}}, ph) - edgeLift; };
      profilePath(cr, 0, kWidth, floor, y);
      fillDown(cr, 560, floor, c);
      cairo_save(cr);
      profilePath(cr, 0, kWidth, floor, y);
      cairo_clip(cr);
      // Both fades run inwards from an edge and are 220 wide. The second goes from right to left,
      // so its first stop also lies on the edge.
      for (const auto& [from, to] : {std::pair{0.0, 220.0}, std::pair{kWidth, kWidth - 220.0}}) {
        cairo_pattern_t* fade = cairo_pattern_create_linear(from, 0, to, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
        // The heights and shade amounts repeat those of fillDown above. If one is changed the
        // other must follow, or the edges would be lit differently from the middle.
        verticalGradient(cr, 560, shade(joint, 0.18), floor, shade(joint, -0.22));
        // The mask paints the shared colour through the fade's opacity: fully at the edge and not
        // at all 220 further in.
        cairo_mask(cr, fade);
        cairo_pattern_destroy(fade);
      }
      cairo_restore(cr);
      // Icing dripping over the top.
      cairo_new_path(cr);
      // The icing is one closed shape. It goes right just above the crest and comes back below it.
      cairo_move_to(cr, 0, y(0) + 2);
      for (double x = 0; x <= kWidth; x += 4) cairo_line_to(cr, x, y(x) + 2);
      for (double x = kWidth; x >= 0; x -= 16) {
        // Drips hang 14 to 28 below the crest. Points only every 16 units give them an angular
        // look.
        const double drip = 14 + 14 * std::fabs(std::sin(x * 0.07 + variant));
        cairo_line_to(cr, x, y(x) - drip);
      }
      cairo_close_path(cr);
      setColour(cr, palette::white);
      cairo_fill(cr);
      for (int i = 0; i < 60; ++i) {
        // x is declared first because the upper limit for yy depends on the crest at that x. The
        // dots stay at least 60 above the floor and 30 below the crest.
        const double x = dice.uniform(0, kWidth), yy = dice.uniform(floor + 60, y(x) - 30);
        circlePath(cr, x, yy, 4);
        setColour(cr, i % 2 ? hex(0xfff06a) : hex(0x7ad0ff));
        cairo_fill(cr);
      }
      break;
    }
    case Skyline::Snow:
      for (int layer = 0; layer < 2; ++layer) {
        const double base = layer ? 420 : 490;
        profilePath(cr, 0, kWidth, floor, [&](double x) { return wave(x, base, {{1, 35}, {3, 20}, {6, 6}}, ph + layer); });
        fillDown(cr, base + 60, floor, layer ? t.hill : t.hillFar);
      }
      // Icebergs poking up.
      for (double x : {180.0, 620.0}) {
        cairo_move_to(cr, x - 70, 420);
        cairo_line_to(cr, x - 20, 560);
        cairo_line_to(cr, x + 10, 520);
        cairo_line_to(cr, x + 40, 590);
        cairo_line_to(cr, x + 80, 420);
        cairo_close_path(cr);
        paintShape(cr, hex(0xeaf7ff), hex(0x8fc4e6), 2);
      }
      break;
    case Skyline::Sea: {
      const double horizon = 470;
      // The sea is a flat rectangle from the floor up to the horizon, so it joins at the edges
      // without any wave.
      cairo_rectangle(cr, 0, floor, kWidth, horizon - floor);
      fillDown(cr, horizon, floor, t.hill);
      // An island with a palm far away, and a sail.
      ellipsePath(cr, 720, horizon, 120, 26);
      setColour(cr, hex(0x5fb36a));
      cairo_fill(cr);
      cairo_move_to(cr, 250, horizon + 8);
      cairo_line_to(cr, 250, horizon + 70);
      cairo_line_to(cr, 290, horizon + 14);
      cairo_close_path(cr);
      paintShape(cr, palette::white, hex(0x7aa0c0), 2);
      // The hull is painted after the sail and covers the gap between the sail's foot and the
      // water.
      cairo_rectangle(cr, 226, horizon - 6, 70, 14);
      setColour(cr, hex(0xe84a3a));
      cairo_fill(cr);
      setColour(cr, withAlpha(palette::white, 0.7));
      cairo_set_line_width(cr, 3);
      for (double wy = horizon - 30; wy > floor + 40; wy -= 34)
        for (double wx = std::fmod(wy * 3, 90); wx < kWidth; wx += 90) {
          cairo_move_to(cr, wx, wy);
          cairo_curve_to(cr, wx + 10, wy + 6, wx + 20, wy + 6, wx + 30, wy);
        }
      cairo_stroke(cr);
      // Sandy shore in front.
      profilePath(cr, 0, kWidth, floor, [&](double x) { return wave(x, 360, {{2, 12}}, ph); });
      setColour(cr, hex(0xf0d49a));
      cairo_fill(cr);
      break;
    }
  }
}

/// A distant hill or mountain for the far layer, sloping down to its base at both edges.
void drawDistantHill(cairo_t* cr, double w, double base, double height, Rgb colour, bool snowy, int seed) {
  auto y = [&](double x) {
    const double u = x / w;
    // The envelope is 0 at both ends, so the hill meets its base exactly at the picture's edges.
    // Squaring the sine gives plain hills a gentle foot, while snowy mountains rise straight from
    // the edge.
    const double env = std::pow(std::sin(M_PI * u), snowy ? 1.0 : 2.0);
    // The ripple factor stays between 0.7 and 1, so the hill never goes above base + height, the
    // limit the caller sizes the picture by.
    return base + height * env * (0.85 + 0.15 * std::sin(u * 9 + seed));
  };
  // The shape goes 400 below the base so that the bottom of the picture is filled.
  profilePath(cr, 0, w, base - 400, y);
  fillDown(cr, base + height, base - 200, colour);
  if (snowy) {
    cairo_save(cr);
    profilePath(cr, 0, w, base - 400, y);
    cairo_clip(cr);
    // The floor lies above the hill here, so this encloses what is over the snow line at 0.72 of
    // the height. The clip then leaves only the summit.
    profilePath(cr, 0, w, base + height * 2, [&](double x) { return base + height * 0.72 + 8 * std::sin(x * 0.15); });
    setColour(cr, hex(0xf6fbff));
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// ---------------------------------------------------------------- props

struct PropShape {
  // The aspect sets the width from the height; propPicture may still limit the result.
  double aspect;  // width / height
  double height;  // share of the room above the road the prop takes
};

// These values and the drawing code depend on each other. Several props take vertical sizes from
// their width, such as the igloo's dome, so changing an aspect can change how high the drawing
// reaches.
PropShape shapeOf(Prop p) {
  switch (p) {
    case Prop::Palm: return {0.75, 1.0};
    case Prop::RoundTree: return {0.8, 1.0};
    case Prop::Bush: return {1.5, 0.5};
    case Prop::Flower: return {1.3, 0.45};
    case Prop::House: return {1.0, 0.9};
    case Prop::Tower: return {0.55, 1.0};
    case Prop::Shop: return {1.2, 0.8};
    case Prop::Cactus: return {0.6, 1.0};
    case Prop::Pyramid: return {1.6, 0.9};
    case Prop::RockPile: return {1.6, 0.5};
    case Prop::Windmill: return {0.6, 1.0};
    case Prop::Barn: return {1.2, 0.85};
    case Prop::Pine: return {0.6, 1.0};
    case Prop::Cabin: return {1.3, 0.8};
    case Prop::Lollipop: return {0.55, 1.0};
    case Prop::CandyCane: return {0.45, 1.0};
    case Prop::Cupcake: return {0.95, 0.7};
    case Prop::IceCream: return {0.5, 1.0};
    case Prop::Snowman: return {0.7, 1.0};
    case Prop::Igloo: return {1.6, 0.75};
    case Prop::Penguin: return {0.65, 0.8};
    case Prop::Hut: return {1.1, 0.8};
    case Prop::Sandcastle: return {1.2, 0.7};
    case Prop::Lighthouse: return {0.4, 1.0};
  }
  // No listed prop gets here; the line gives a result for a value that has no case above.
  return {1, 1};
}

/// Draws a prop standing at (0, 0), w wide and h tall, y up. Its footing runs down out of sight.
void drawProp(cairo_t* cr, Prop p, double w, double h, Rgb a, Rgb b, int seed) {
  const Rgb line = hex(0x3a2a1a, 0.7);
  // The trunk is centred on x = 0 and begins 600 below the ground, where the picture's edge or the
  // card's clip cuts it. The -600 in the cases below does the same for their footings.
  auto trunk = [&](double tw, double top, Rgb c) {
    cairo_rectangle(cr, -tw / 2, -600, tw, top + 600);
    paintShape(cr, c, shade(c, -0.4), 2);
  };
  auto ball = [&](double x, double y, double r, Rgb c) {
    circlePath(cr, x, y, r);
    // The light spot sits up and to the left of the centre, matching y upwards.
    radialGradient(cr, x - r * 0.3, y + r * 0.3, r * 1.3, shade(c, 0.3), shade(c, -0.2));
    cairo_fill_preserve(cr);
    strokeWith(cr, shade(c, -0.45), 2);
    // strokeWith keeps the path, so it is cleared here; many balls are drawn one after the other.
    cairo_new_path(cr);
  };
  // bh is the height of the walls. The roof's tip is always at the prop's full height, so bh must
  // be below h, and the eaves stick out 10 beyond the walls on both sides.
  auto roofed = [&](double bw, double bh, Rgb wall, Rgb roof) {
    cairo_rectangle(cr, -bw / 2, -600, bw, bh + 600);
    paintShape(cr, wall, shade(wall, -0.45), 2);
    cairo_move_to(cr, -bw / 2 - 10, bh);
    cairo_line_to(cr, 0, h);
    cairo_line_to(cr, bw / 2 + 10, bh);
    cairo_close_path(cr);
    paintShape(cr, roof, shade(roof, -0.45), 2);
    roundRectPath(cr, -bw * 0.12, 0, bw * 0.24, bh * 0.5, 4);
    paintShape(cr, hex(0x8a5a34), line, 1.5);
    // s mirrors the window from one side of the door to the other.
    for (double s : {-1.0, 1.0}) {
      cairo_rectangle(cr, s * bw * 0.3 - bw * 0.08, bh * 0.45, bw * 0.16, bh * 0.22);
      paintShape(cr, hex(0xfff4b0), line, 1.5);
    }
  };
  switch (p) {
    case Prop::Palm: {
      // The trunk leans to the right: both sides curve towards a crown centred near 0.08 of the
      // width.
      cairo_move_to(cr, -w * 0.06, -600);
      cairo_curve_to(cr, -w * 0.06, h * 0.4, w * 0.05, h * 0.7, w * 0.05, h * 0.8);
      cairo_line_to(cr, w * 0.12, h * 0.8);
      cairo_curve_to(cr, w * 0.12, h * 0.7, w * 0.06, h * 0.4, w * 0.08, -600);
      cairo_close_path(cr);
      paintShape(cr, hex(0xb07a46), hex(0x6a4420), 2);
      for (int i = 0; i < 6; ++i) {
        // The six fronds fan out from 9 to 171 degrees.
        const double ang = M_PI * (0.05 + i * 0.18);
        const double ex = w * 0.08 + std::cos(ang) * w * 0.5, ey = h * 0.8 + std::sin(ang) * h * 0.12 - h * 0.08;
        cairo_move_to(cr, w * 0.08, h * 0.82);
        // The first curve arches out to the tip, and the second comes back lower down, which
        // closes a thin leaf.
        cairo_curve_to(cr, w * 0.08 + std::cos(ang) * w * 0.2, h * 0.82 + h * 0.12, ex, ey + h * 0.06, ex, ey - h * 0.04);
        cairo_curve_to(cr, ex - std::cos(ang) * w * 0.15, ey, w * 0.08 + std::cos(ang) * w * 0.1, h * 0.8, w * 0.08, h * 0.8);
        paintShape(cr, a, shade(a, -0.45), 2);
      }
      // The coconuts come last so that they lie over the fronds.
      for (double dx : {-0.02, 0.14}) ball(w * dx, h * 0.76, w * 0.05, hex(0x8a5a2a));
      break;
    }
    case Prop::RoundTree:
      trunk(w * 0.14, h * 0.4, hex(0x8a5a34));
      ball(-w * 0.2, h * 0.55, w * 0.28, shade(a, -0.1));
      ball(w * 0.2, h * 0.58, w * 0.28, shade(a, -0.05));
      // The largest crown is painted after the two side crowns and in front of them, and the small
      // fruit in colour b goes on top.
      ball(0, h * 0.72, w * 0.34, a);
      for (int i = 0; i < 4; ++i) ball(-w * 0.2 + i * w * 0.13, h * (0.55 + (i % 2) * 0.18), w * 0.035, b);
      break;
    case Prop::Bush:
      // A solid block closes the gaps under the round tufts, which begin only above the ground
      // line.
      cairo_rectangle(cr, -w * 0.45, -600, w * 0.9, 600 + h * 0.3);
      paintShape(cr, shade(a, -0.1), shade(a, -0.45), 2);
      for (int i = 0; i < 4; ++i) ball(-w * 0.33 + i * w * 0.22, h * (0.45 + (i % 2) * 0.12), w * 0.17, a);
      for (int i = 0; i < 3; ++i) ball(-w * 0.22 + i * w * 0.22, h * 0.6, w * 0.03, b);
      break;
    case Prop::Flower:
      cairo_rectangle(cr, -w * 0.45, -600, w * 0.9, 600 + h * 0.2);
      paintShape(cr, shade(a, -0.1), shade(a, -0.45), 2);
      for (int i = 0; i < 5; ++i) {
        // The flowers stand alternately at half and three quarters of the height.
        const double fx = -w * 0.36 + i * w * 0.18, fy = h * (0.5 + (i % 2) * 0.25);
        cairo_move_to(cr, fx, 0);
        cairo_line_to(cr, fx, fy);
        setColour(cr, shade(a, -0.3));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (int k = 0; k < 5; ++k)
          ball(fx + std::cos(k * 1.257) * w * 0.05, fy + std::sin(k * 1.257) * w * 0.05, w * 0.045, i % 2 ? b : hex(0xffd23f));
        ball(fx, fy, w * 0.03, hex(0xffffff));
      }
      break;
    case Prop::House: roofed(w * 0.8, h * 0.55, hex(0xfff1d6), a); break;
    case Prop::Tower: {
      cairo_rectangle(cr, -w / 2, -600, w, h + 600);
      paintShape(cr, b, shade(b, -0.45), 2);
      setColour(cr, hex(0xfff4b0));
      // Windows are laid out from the top down. They all go into one path, so the single fill
      // below paints them together.
      for (double y = h - 30; y > 10; y -= 34)
        for (double x = -w / 2 + 12; x < w / 2 - 20; x += 26) cairo_rectangle(cr, x, y, 14, 20);
      cairo_fill(cr);
      cairo_rectangle(cr, -w / 2 - 4, h - 8, w + 8, 10);
      paintShape(cr, shade(b, -0.3), line, 1.5);
      break;
    }
    case Prop::Shop: {
      const double bh = h * 0.75;
      cairo_rectangle(cr, -w / 2, -600, w, bh + 600);
      paintShape(cr, hex(0xf5e6c8), line, 2);
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, -w / 2 + i * w / 6, bh);
        cairo_line_to(cr, -w / 2 + (i + 1) * w / 6, bh);
        // With y upwards this arc passes below its centre, so the scallop hangs down. Its radius
        // is half of one stripe, which makes it meet both sides.
        cairo_arc_negative(cr, -w / 2 + (i + 0.5) * w / 6, bh - h * 0.12, w / 12, 0, M_PI);
        cairo_close_path(cr);
        paintShape(cr, i % 2 ? palette::white : a, line, 1.5);
      }
      cairo_rectangle(cr, -w * 0.4, h * 0.05, w * 0.45, h * 0.4);
      paintShape(cr, hex(0xbfe6ff), line, 2);
      cairo_rectangle(cr, w * 0.12, 0, w * 0.25, h * 0.5);
      paintShape(cr, hex(0x8a5a34), line, 2);
      break;
    }
    case Prop::Cactus: {
      const Rgb c = a;
      roundRectPath(cr, -w * 0.14, -600, w * 0.28, h + 600, w * 0.14);
      paintShape(cr, c, shade(c, -0.45), 2);
      for (double s : {-1.0, 1.0}) {
        // The left arm branches off lower than the right one.
        const double ay = h * (s < 0 ? 0.45 : 0.55);
        cairo_move_to(cr, s * w * 0.1, ay);
        cairo_line_to(cr, s * w * 0.36, ay);
        cairo_line_to(cr, s * w * 0.36, ay + h * 0.25);
        setColour(cr, shade(c, -0.45));
        cairo_set_line_width(cr, w * 0.2);
        // The arm is stroked twice, the second time 4 narrower, which leaves a dark rim of 2 on
        // each side.
        cairo_stroke_preserve(cr);
        setColour(cr, c);
        cairo_set_line_width(cr, w * 0.2 - 4);
        cairo_stroke(cr);
      }
      ball(0, h * 0.97, w * 0.07, hex(0xff6fa8));
      break;
    }
    case Prop::Pyramid:
      cairo_move_to(cr, -w / 2, -600);
      cairo_line_to(cr, -w / 2, 0);
      cairo_line_to(cr, 0, h);
      cairo_line_to(cr, w / 2, 0);
      cairo_line_to(cr, w / 2, -600);
      cairo_close_path(cr);
      paintShape(cr, hex(0xf0c27a), hex(0x9a6a30), 2);
      // The shaded right face shares the tip with the pyramid and meets the ground at 0.15 of the
      // width, so the light seems to come from the left.
      cairo_move_to(cr, 0, h);
      cairo_line_to(cr, w * 0.15, 0);
      cairo_line_to(cr, w / 2, 0);
      cairo_close_path(cr);
      setColour(cr, hex(0xc99a55));
      cairo_fill(cr);
      break;
    case Prop::RockPile:
      cairo_rectangle(cr, -w * 0.45, -600, w * 0.9, 600 + h * 0.2);
      paintShape(cr, b, shade(b, -0.45), 2);
      ball(-w * 0.22, h * 0.35, w * 0.22, shade(b, 0.1));
      ball(w * 0.2, h * 0.3, w * 0.2, b);
      // The top stone is painted last and is the lightest, so it seems to rest on the other two.
      ball(0, h * 0.55, w * 0.2, shade(b, 0.2));
      break;
    case Prop::Windmill: {
      cairo_move_to(cr, -w * 0.22, -600);
      cairo_line_to(cr, -w * 0.14, h * 0.7);
      cairo_line_to(cr, w * 0.14, h * 0.7);
      cairo_line_to(cr, w * 0.22, -600);
      cairo_close_path(cr);
      paintShape(cr, hex(0xfff1d6), line, 2);
      cairo_move_to(cr, -w * 0.18, h * 0.7);
      cairo_line_to(cr, 0, h * 0.82);
      cairo_line_to(cr, w * 0.18, h * 0.7);
      cairo_close_path(cr);
      paintShape(cr, b, line, 2);
      for (int i = 0; i < 4; ++i) {
        // Each sail turns from the same starting state. Without the save and restore the rotations
        // would add up.
        cairo_save(cr);
        cairo_translate(cr, 0, h * 0.68);
        // Quarter turns spread the four sails, and the extra 0.4 sets the cross at a slant.
        cairo_rotate(cr, 0.4 + i * M_PI / 2);
        cairo_rectangle(cr, 0, -w * 0.07, w * 0.48, w * 0.14);
        paintShape(cr, hex(0xf5f0e6), line, 1.5);
        cairo_restore(cr);
      }
      ball(0, h * 0.68, w * 0.05, hex(0x8a5a34));
      break;
    }
    case Prop::Barn: roofed(w * 0.85, h * 0.55, b, hex(0x7a4a2a)); break;
    case Prop::Pine: {
      // The theme can be recovered from the seed because callers pass theme - 1, plus eight times
      // the prop's place. The fifth snow prop has seed 6 + 32 = 38, and 38 % 8 = 6 is the snow row
      // again. A change to how the seed is formed would break this.
      const bool snowy = looks()[seed % 8].skyline == Skyline::Snow;
      trunk(w * 0.12, h * 0.2, hex(0x7a5030));
      for (int i = 0; i < 3; ++i) {
        // The tiers start at 0.15, 0.40 and 0.65 of the height and end at 0.60, 0.80 and 1.00, so
        // each one overlaps the tier below it. They get narrower towards the top.
        const double y0 = h * (0.15 + i * 0.25), y1 = y0 + h * (0.45 - i * 0.05), hw = w * (0.5 - i * 0.1);
        cairo_move_to(cr, -hw, y0);
        cairo_line_to(cr, 0, y1);
        cairo_line_to(cr, hw, y0);
        cairo_close_path(cr);
        paintShape(cr, shade(a, i * 0.08), shade(a, -0.45), 2);
        if (snowy) {
          // The snow covers the upper 55 percent of a tier. The tier is 0.55 hw wide to each side
          // there and the snow only 0.45 hw, so a green edge stays visible.
          cairo_move_to(cr, -hw * 0.45, y1 - (y1 - y0) * 0.55);
          cairo_line_to(cr, 0, y1);
          cairo_line_to(cr, hw * 0.45, y1 - (y1 - y0) * 0.55);
          cairo_close_path(cr);
          setColour(cr, palette::white);
          cairo_fill(cr);
        }
      }
      break;
    }
    case Prop::Cabin: {
      const double bh = h * 0.55;
      cairo_rectangle(cr, -w * 0.42, -600, w * 0.84, bh + 600);
      paintShape(cr, b, shade(b, -0.45), 2);
      setColour(cr, shade(b, -0.3));
      cairo_set_line_width(cr, 2);
      // The lines between the logs are 12 units apart whatever the size of the cabin, so a larger
      // one shows more logs.
      for (double y = 8; y < bh; y += 12) {
        cairo_move_to(cr, -w * 0.42, y);
        cairo_line_to(cr, w * 0.42, y);
      }
      cairo_stroke(cr);
      cairo_move_to(cr, -w * 0.5, bh);
      cairo_line_to(cr, 0, h);
      cairo_line_to(cr, w * 0.5, bh);
      cairo_close_path(cr);
      paintShape(cr, hex(0xf6fbff), hex(0x8fa4c0), 2);
      cairo_rectangle(cr, -w * 0.12, bh * 0.3, w * 0.24, bh * 0.35);
      paintShape(cr, hex(0xfff0a0), line, 2);
      break;
    }
    case Prop::Lollipop: {
      cairo_rectangle(cr, -w * 0.05, -600, w * 0.1, h * 0.6 + 600);
      paintShape(cr, palette::white, hex(0xc0b0b8), 1.5);
      // The centre is one radius below the top, so the sweet ends exactly at the full height.
      const double r = w * 0.46, cy = h - r;
      ball(0, cy, r, a);
      cairo_new_path(cr);
      cairo_move_to(cr, 0, cy);
      // The spiral makes two and three quarter turns. At the end t is about 17.3, and divided by
      // 17.5 it stays just inside the rim.
      for (double t = 0; t < 5.5 * M_PI; t += 0.15) cairo_line_to(cr, std::cos(t) * t * r / 17.5, cy + std::sin(t) * t * r / 17.5);
      setColour(cr, palette::white);
      cairo_set_line_width(cr, r * 0.16);
      cairo_stroke(cr);
      break;
    }
    case Prop::CandyCane: {
      const double r = w * 0.3;
      cairo_move_to(cr, w * 0.2, -600);
      cairo_line_to(cr, w * 0.2, h - r);
      cairo_arc_negative(cr, w * 0.2 - r, h - r, r, 0, M_PI);
      cairo_line_to(cr, w * 0.2 - 2 * r, h - r * 1.6);
      setColour(cr, shade(a, -0.45));
      cairo_set_line_width(cr, w * 0.3);
      // One path is stroked three times: a wide dark rim, a white body 4 narrower and dashes of
      // the theme's colour, which become the stripes.
      cairo_stroke_preserve(cr);
      setColour(cr, palette::white);
      cairo_set_line_width(cr, w * 0.3 - 4);
      cairo_stroke_preserve(cr);
      const double dashes[] = {w * 0.18, w * 0.18};
      cairo_set_dash(cr, dashes, 2, 0);
      setColour(cr, a);
      cairo_stroke(cr);
      // The dash pattern belongs to the cairo state and there is no save around it, so it is
      // switched off by hand. Otherwise later outlines would be dashed.
      cairo_set_dash(cr, nullptr, 0, 0);
      break;
    }
    case Prop::Cupcake: {
      const double bh = h * 0.5;
      cairo_move_to(cr, -w * 0.4, -600);
      cairo_line_to(cr, -w * 0.45, bh);
      cairo_line_to(cr, w * 0.45, bh);
      cairo_line_to(cr, w * 0.4, -600);
      cairo_close_path(cr);
      paintShape(cr, b, shade(b, -0.45), 2);
      // Three balls of icing side by side, then a larger one above them, then a cherry whose top
      // touches the full height.
      for (int i = 0; i < 3; ++i) ball(-w * 0.3 + i * w * 0.3, bh + h * 0.08, w * 0.2, a);
      ball(0, bh + h * 0.25, w * 0.25, a);
      ball(0, h - w * 0.08, w * 0.08, hex(0xe84a3a));
      break;
    }
    case Prop::IceCream: {
      const double r = w * 0.42;
      cairo_move_to(cr, -w * 0.1, -600);
      // The cone is as wide as the lower scoop at its top and narrows towards a point far below
      // the ground, so only its upper part is seen.
      cairo_line_to(cr, -r, h - r * 2.2);
      cairo_line_to(cr, r, h - r * 2.2);
      cairo_line_to(cr, w * 0.1, -600);
      cairo_close_path(cr);
      paintShape(cr, hex(0xe8b060), hex(0x9a6a30), 2);
      ball(0, h - r * 1.9, r, b);
      ball(0, h - r, r * 0.9, a);
      break;
    }
    case Prop::Snowman: {
      cairo_rectangle(cr, -w * 0.5, -600, w, 600 + h * 0.1);
      paintShape(cr, palette::white, hex(0xb0cde8), 2);
      // The balls take their radius from the width and their place from the height. At the usual
      // aspect of 0.7 the head ends at 0.93 of the height, just above the hat's brim at 0.90.
      ball(0, h * 0.28, w * 0.42, palette::white);
      ball(0, h * 0.72, w * 0.3, palette::white);
      cairo_rectangle(cr, -w * 0.22, h * 0.9, w * 0.44, h * 0.04);
      cairo_rectangle(cr, -w * 0.15, h * 0.92, w * 0.3, h * 0.08);
      setColour(cr, hex(0x333344));
      cairo_fill(cr);
      drawEye(cr, -w * 0.1, h * 0.76, w * 0.05, false);
      drawEye(cr, w * 0.1, h * 0.76, w * 0.05, false);
      // The nose starts at the middle of the face and points to the right.
      cairo_move_to(cr, 0, h * 0.71);
      cairo_line_to(cr, w * 0.3, h * 0.69);
      cairo_line_to(cr, 0, h * 0.67);
      cairo_close_path(cr);
      setColour(cr, palette::orange);
      cairo_fill(cr);
      cairo_rectangle(cr, -w * 0.3, h * 0.52, w * 0.6, h * 0.06);
      setColour(cr, b);
      cairo_fill(cr);
      break;
    }
    case Prop::Igloo: {
      cairo_rectangle(cr, -w / 2, -600, w, 600);
      cairo_new_sub_path(cr);
      // The dome's radius is half the width. At the aspect of 1.6 it therefore rises to 0.8 of the
      // height.
      cairo_arc(cr, 0, 0, w / 2, 0, M_PI);
      cairo_close_path(cr);
      paintShape(cr, hex(0xf4fbff), hex(0x8fb8d8), 2);
      // Rows of snow blocks across the dome.
      setColour(cr, hex(0xa9cfe8));
      cairo_set_line_width(cr, 2);
      for (double y = w * 0.12; y < w / 2; y += w * 0.12) {
        // Half the length of the row, from the circle's equation: at a width of 100 a row 12 up
        // reaches 48.5 to each side. The loop stops below w / 2, so the root is never taken of a
        // negative number.
        const double half = std::sqrt(w * w / 4 - y * y);
        cairo_move_to(cr, -half, y);
        cairo_line_to(cr, half, y);
      }
      cairo_stroke(cr);
      cairo_new_sub_path(cr);
      // The doorway is painted last so that it covers the block lines, and it sits a little to the
      // right.
      cairo_arc(cr, w * 0.2, 0, w * 0.13, 0, M_PI);
      cairo_close_path(cr);
      paintShape(cr, hex(0x3a5a7a), hex(0x8fb8d8), 2);
      break;
    }
    case Prop::Penguin: {
      cairo_rectangle(cr, -w * 0.5, -600, w, 600 + h * 0.05);
      paintShape(cr, palette::white, hex(0xb0cde8), 2);
      // The dark body is painted first, then the white belly, the eyes and the beak, so the order
      // of these steps matters.
      ellipsePath(cr, 0, h * 0.45, w * 0.36, h * 0.45);
      paintShape(cr, hex(0x2a2a3a), hex(0x111118), 2);
      ellipsePath(cr, 0, h * 0.38, w * 0.24, h * 0.33);
      setColour(cr, palette::white);
      cairo_fill(cr);
      drawEye(cr, -w * 0.1, h * 0.75, w * 0.07, false);
      drawEye(cr, w * 0.1, h * 0.75, w * 0.07, false);
      cairo_move_to(cr, -w * 0.08, h * 0.66);
      cairo_line_to(cr, w * 0.08, h * 0.66);
      cairo_line_to(cr, 0, h * 0.58);
      cairo_close_path(cr);
      setColour(cr, palette::orange);
      cairo_fill(cr);
      for (double s : {-1.0, 1.0}) {
        ellipsePath(cr, s * w * 0.12, h * 0.03, w * 0.14, h * 0.04);
        setColour(cr, palette::orange);
        cairo_fill(cr);
      }
      break;
    }
    case Prop::Hut: {
      const double bh = h * 0.5;
      for (double s : {-0.38, 0.38}) {
        cairo_rectangle(cr, s * w - 4, -600, 8, bh + 600);
        paintShape(cr, hex(0x9a6a3a), line, 1.5);
      }
      // The wall begins a little above the ground, so the hut stands on its two posts.
      cairo_rectangle(cr, -w * 0.38, bh * 0.2, w * 0.76, bh * 0.7);
      paintShape(cr, hex(0xd9a86a), line, 2);
      cairo_move_to(cr, -w * 0.52, bh);
      cairo_line_to(cr, 0, h);
      cairo_line_to(cr, w * 0.52, bh);
      cairo_close_path(cr);
      paintShape(cr, hex(0xe8c56a), hex(0x9a7a30), 2);
      setColour(cr, hex(0xc9a040));
      cairo_set_line_width(cr, 2);
      for (double x = -w * 0.4; x < w * 0.4; x += 10) {
        cairo_move_to(cr, x, bh + 2);
        // The lower ends spread over the roof and the upper ones are drawn in to 0.3 of that, so
        // the straw runs together towards the ridge.
        cairo_line_to(cr, x * 0.3, h - 6);
      }
      cairo_stroke(cr);
      break;
    }
    case Prop::Sandcastle: {
      const Rgb sand = hex(0xf0d49a);
      cairo_rectangle(cr, -w * 0.45, -600, w * 0.9, 600 + h * 0.45);
      paintShape(cr, sand, hex(0xb0905a), 2);
      // The side towers go over the wall, and the taller middle tower then goes over both.
      for (double s : {-0.32, 0.32}) {
        cairo_rectangle(cr, s * w - w * 0.13, 0, w * 0.26, h * 0.72);
        paintShape(cr, sand, hex(0xb0905a), 2);
      }
      cairo_rectangle(cr, -w * 0.14, 0, w * 0.28, h * 0.85);
      paintShape(cr, shade(sand, 0.1), hex(0xb0905a), 2);
      cairo_move_to(cr, 0, h * 0.85);
      cairo_line_to(cr, 0, h);
      setColour(cr, hex(0x5a4a3a));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_move_to(cr, 0, h);
      cairo_line_to(cr, w * 0.18, h * 0.95);
      cairo_line_to(cr, 0, h * 0.9);
      cairo_close_path(cr);
      setColour(cr, b);
      cairo_fill(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, w * 0.08, 0, M_PI);
      setColour(cr, hex(0x8a6a3a));
      cairo_fill(cr);
      break;
    }
    case Prop::Lighthouse: {
      cairo_move_to(cr, -w * 0.4, -600);
      cairo_line_to(cr, -w * 0.28, h * 0.75);
      cairo_line_to(cr, w * 0.28, h * 0.75);
      cairo_line_to(cr, w * 0.4, -600);
      cairo_close_path(cr);
      paintShape(cr, palette::white, line, 2);
      cairo_save(cr);
      // The tower is traced a second time because painting used up its path. As a clip it cuts the
      // stripes to the tapering sides.
      cairo_move_to(cr, -w * 0.4, -600);
      cairo_line_to(cr, -w * 0.28, h * 0.75);
      cairo_line_to(cr, w * 0.28, h * 0.75);
      cairo_line_to(cr, w * 0.4, -600);
      cairo_close_path(cr);
      cairo_clip(cr);
      // The stripes start at 0.1, 0.3, 0.5 and 0.7 of the height and are 0.1 high. The last would
      // reach 0.8, but the clip ends it at 0.75 where the lamp room begins.
      for (double y = h * 0.1; y < h * 0.75; y += h * 0.2) cairo_rectangle(cr, -w, y, 2 * w, h * 0.1);
      setColour(cr, b);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_rectangle(cr, -w * 0.2, h * 0.75, w * 0.4, h * 0.13);
      paintShape(cr, hex(0xfff06a), line, 2);
      cairo_move_to(cr, -w * 0.28, h * 0.88);
      cairo_line_to(cr, 0, h);
      cairo_line_to(cr, w * 0.28, h * 0.88);
      cairo_close_path(cr);
      paintShape(cr, b, line, 2);
      break;
    }
  }
}

// What propPicture works out for a prop: the size of the picture and, separately, the size of the
// object inside it.
struct PropPicture {
  int w, h;
  double base;  // pixel row of the road line inside the picture
  double objW, objH;
};

PropPicture propPicture(Prop p, double yc) {
  const PropShape s = shapeOf(p);
  // The room ends 120 above the centre, but never below design height 450. A centre at 480 gives
  // 600 - 330 = 270, and one at 215 gives the minimum of 450 - 330 = 120.
  const double room = std::max(yc + 120, 450.0) - kRoadLine;  // height available above the road
  const double objH = room * s.height;
  // The limits keep thin props visible and wide ones from spreading too far. When they apply, the
  // prop no longer has its usual aspect.
  const double objW = std::clamp(objH * s.aspect, 50.0, 420.0);
  // The picture reaches 60 below the road line for the footing and 8 above the prop. A palm
  // centred at 384 is 174 high: the band needs 270 to 512, becomes 256 high, and the road line
  // falls on row 512 - 330 = 182.
  const Band band(yc, kRoadLine - 60, kRoadLine + objH + 8);
  return {static_cast<int>(std::ceil(objW + 24)), static_cast<int>(band.h), band.top() - kRoadLine, objW, objH};
}

void addProps(Pack& pack, int theme) {
  const ThemeFiles& files = themes()[theme - 1];
  const ThemeLook& look = looks()[theme - 1];
  // The count comes from the theme's file table and the props from looks(), so props and propY
  // must have at least this many entries.
  for (int i = 0; i < files.propCount; ++i) {
    const Prop prop = look.props[i];
    const PropPicture pic = propPicture(prop, look.propY[i]);
    // Capturing by value copies the whole look, the prop and the sizes into the job, so it does
    // not depend on variables that are gone when it runs.
    pack.addPicture(fill(files.propFormat, i + 1), pic.w, pic.h, [=](Canvas& c) {
      designSpace(c.cr(), c.width() / 2.0, pic.base);
      // The seed carries the theme as its remainder by 8, which the pine relies on to know whether
      // it stands in snow.
      drawProp(c.cr(), prop, pic.objW, pic.objH, look.propColours[0], look.propColours[1], theme - 1 + 8 * i);
    });
  }
}

// ---------------------------------------------------------------- assembling a theme

/// Design-height centres of the background pair and the ground patch pair, per theme.
constexpr double kBackgroundY[8] = {475, 475, 285, 485, 300, 490, 468, 330};
// The centre also decides how tall the patch becomes, since it must reach up to 250. At 70 the
// picture is 360 high, and at -50 it is 600 high.
constexpr double kPatchY[8] = {70, 150, 100, 30, 100, -50, 100, 70};

// This only registers jobs; the painting happens later when the pack runs. Anything a job needs is
// therefore captured by value.
void addTheme(Pack& pack, int theme) {
  const ThemeFiles& files = themes()[theme - 1];
  const ThemeLook& look = looks()[theme - 1];

  pack.addPicture(files.sky, 1024, 768, [theme](Canvas& c) { drawSky(c.cr(), theme, 1024, 768); });

  // Background pair: from below the road up to the hill tops; repeats every design width.
  const Band bg(kBackgroundY[theme - 1], 170, 680);
  for (size_t v = 0; v < files.backgrounds.size(); ++v)
    pack.addPicture(files.backgrounds[v], 1024, static_cast<int>(bg.h), [theme, bg, v](Canvas& c) {
      bg.enter(c.cr());
      // The band's real bottom is passed, not the 170 asked for, so the hills fill the picture
      // down to its last row.
      drawSkyline(c.cr(), theme, static_cast<int>(v) + 1, bg.bottom());
    });

  // Ground patches fill the screen under the road when the camera zooms out.
  if (*files.patch) {
    const Band patch(kPatchY[theme - 1], -10, 250);
    pack.addPicture(files.patch, 1024, static_cast<int>(patch.h), [theme](Canvas& c) {
      // The tile is painted again inside the job, because jobs run in parallel and cannot count on
      // the road picture being there.
      Canvas tile(256, 512);
      paintGround(tile.cr(), theme, 256, 512);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.surface());
      // Without this setting the tile would cover only the first 256 x 512 pixels.
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
      cairo_set_source(c.cr(), p);
      cairo_paint(c.cr());
      // This gives up the function's own reference to the pattern. It follows the paint, while the
      // tile is still alive.
      cairo_pattern_destroy(p);
      // Drawn in plain pixels, since the band was used only for the height: a faint shadow along
      // the top ten rows.
      cairo_rectangle(c.cr(), 0, 0, c.width(), 10);
      setColour(c.cr(), withAlpha(hex(0x000000), 0.15));
      cairo_fill(c.cr());
    });
  }

  // Far layer: clouds, or distant hills that slope to their base at both edges.
  for (int i = 1; i <= files.farCount; ++i) {
    const std::string name = fill(files.farFormat, i);
    // A name may be registered only once, so the first theme that uses a shared cloud also decides
    // its colour.
    if (pack.has(name)) continue;  // the plain clouds are shared by several themes and the menus
    if (files.farIsCloud) {
      // The widths vary without random numbers: 237, 274 and 201 for the first three clouds, and
      // always between 200 and 309.
      const int w = 200 + (i * 37) % 110, h = w / 2;
      pack.addPicture(name, w, h, [look](Canvas& c) {
        drawCloud(c.cr(), 4, 4, c.width() - 8, c.height() - 8, look.cloud, withAlpha(shade(look.cloud, -0.3), 0.6));
      });
      continue;
    }
    // Heights of the far layer's first placement decide each picture's band.
    const bool peaks = theme == 5;
    const double yc = theme == 3 ? 540 + 15 * (i - 1) : theme == 4 ? 636 : 580 - 15 * (i - 1);
    // For the peaks the first mountain is the wide one, and in theme 3 a hill is as wide as the
    // whole design.
    const double w = peaks ? (i == 1 ? 760 : 480) : theme == 3 ? 1024 : 560;
    const double base = theme == 4 ? 480 : 400;
    // Mountains get 20 lower with each picture, starting at 280. Theme 4 uses 200 throughout, and
    // the rest alternate between 220 and 200.
    const double height = peaks ? 300 - 20 * i : theme == 4 ? 200 : 200 + 20 * (i % 2);
    // The 10 on top leaves room above the summit. With centre 636, base 480 and height 200 the
    // band needs 440 to 690 and becomes 392 high.
    const Band band(yc, base - 40, base + height + 10);
    pack.addPicture(name, static_cast<int>(w), static_cast<int>(band.h), [=](Canvas& c) {
      band.enter(c.cr());
      drawDistantHill(c.cr(), w, base, height, look.hillFar, peaks, i);
    });
  }

  addProps(pack, theme);
  addRoad(pack, theme);

  // Candy's front row of gumdrops, drawn in front of its props.
  if (theme == 6) {
    const Band front(300, 150, 410);
    pack.addPicture("candy_bg.png", 1024, static_cast<int>(front.h), [front](Canvas& c) {
      cairo_t* cr = c.cr();
      front.enter(cr);
      const Rgb drops[] = {hex(0xff5aa8), hex(0x7ad0ff), hex(0xfff06a), hex(0x8cff8c), hex(0xc9a0ff)};
      // The pink strip reaches up to 340 while the gumdrops start at 330, so no gap can show
      // between them.
      cairo_rectangle(cr, 0, front.bottom(), kWidth, 340 - front.bottom());
      setColour(cr, hex(0xffb0d8));
      cairo_fill(cr);
      for (int i = 0; i < 16; ++i) {
        // Sixteen drops in cells 64 wide fill 1024 exactly. A drop reaches 30 to each side and
        // stays in its cell, so none is cut at the edge.
        const double x = i * 64 + 32;
        cairo_move_to(cr, x - 30, 330);
        // The control points lie at 400, but such a curve only goes three quarters of the way, so
        // a drop ends at about 382.
        cairo_curve_to(cr, x - 30, 400, x + 30, 400, x + 30, 330);
        cairo_close_path(cr);
        verticalGradient(cr, 390, shade(drops[i % 5], 0.35), 330, shade(drops[i % 5], -0.15));
        cairo_fill_preserve(cr);
        strokeWith(cr, shade(drops[i % 5], -0.45), 2);
        cairo_new_path(cr);
        for (int k = 0; k < 4; ++k) circlePath(cr, x - 15 + k * 10, 350 + (k % 2) * 14, 2.5);
        setColour(cr, palette::white);
        cairo_fill(cr);
      }
    });
  }
}

/// A theme card of theme selection: a little window onto the course with its name on top.
/// The padlock is placed at the card's centre (299, 201) and the price at (299, 62) from the bottom.
void addThemeCard(Pack& pack, int theme) {
  pack.addPicture(fill("scene%d.png", theme), 598, 402, [theme](Canvas& c) {
    cairo_t* cr = c.cr();
    const double x = 24, y = 12, w = 550, h = 378;
    roundRectPath(cr, x, y, w, h, 36);
    dropShadow(cr, 0, 6, 0.3);
    setColour(cr, palette::white);
    // The path is kept after the fill because it becomes the clip that holds the whole scene
    // inside the rounded card.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_save(cr);
    // drawSky paints from the origin, so the origin is moved to the card's corner for this one
    // call.
    cairo_translate(cr, x, y);
    drawSky(cr, theme, w, h);
    cairo_restore(cr);
    // Design heights 150..700 mapped onto the card.
    const double s = w / kWidth;
    cairo_save(cr);
    // The scale is 550 / 1024, about 0.54 across and 0.70 upwards, with y flipped. The extra 150
    // units in the shift put design height 150 on the card's lower edge at row 390; height 700
    // then lands at about row 6, just above the card's top at 12.
    cairo_translate(cr, x, y + h + 150 * s * 1.3);
    cairo_scale(cr, s, -s * 1.3);
    drawSkyline(cr, theme, 1, 0);
    cairo_restore(cr);
    // The road with its grass edge along the bottom.
    Canvas tile(256, 512);
    paintGround(tile.cr(), theme, 256, 512);
    const double roadTop = y + h - 110;
    cairo_rectangle(cr, x, roadTop, w, 110);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile.surface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern's matrix leads from the picture to the tile, so a scale of 2 shows the texture at
    // half its size.
    cairo_matrix_init_scale(&m, 2, 2);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, x, roadTop - 4, w, 12);
    setColour(cr, hex(0x5fbf2e));
    cairo_fill(cr);
    // Two of the theme's props beside the road.
    const ThemeLook& look = looks()[theme - 1];
    cairo_rectangle(cr, x, y, w, roadTop + 4 - y);  // props' footings stay under the road
    cairo_clip(cr);
    for (int k = 0; k < 2; ++k) {
      // The card shows the first and the third prop, or the last one if the theme has fewer than
      // three. This needs a list with at least one prop.
      const Prop prop = look.props[k == 0 ? 0 : std::min<size_t>(2, look.props.size() - 1)];
      const PropShape shape = shapeOf(prop);
      cairo_save(cr);
      designSpace(cr, x + (k == 0 ? 90 : 460), roadTop + 2);
      // The props get a room of 130 instead of the one propPicture works out, and are a fifth
      // narrower. The seed is theme - 1, which still gives the pine its theme.
      drawProp(cr, prop, 130 * shape.height * shape.aspect * 0.8, 130 * shape.height, look.propColours[0],
               look.propColours[1], theme - 1);
      cairo_restore(cr);
    }
    // This ends both the card's clip and the props' clip, so the frame below is stroked at its
    // full width.
    cairo_restore(cr);
    // Frame and name banner; a locked world's price plaque is a picture of its own.
    roundRectPath(cr, x, y, w, h, 36);
    // The same outline is stroked twice, 10 wide in white and 3 wide in wood, which leaves a thin
    // brown line in the middle of the white frame.
    strokeWith(cr, palette::white, 10);
    strokeWith(cr, palette::wood, 3);
    cairo_new_path(cr);
    roundRectPath(cr, 299 - 130, y + 16, 260, 60, 30);
    dropShadow(cr, 0, 3, 0.25);
    fillWith(cr, palette::orange);
    strokeWith(cr, palette::white, 4);
    cairo_new_path(cr);
    // The banner covers 60 rows from y + 16, so y + 46 is its middle.
    centredText(cr, themes()[theme - 1].name, 299, y + 46, 36, palette::white, hex(0x3a2a1a), 3);
  });
}

}  // namespace

void addScenery(Pack& pack) {
  // The order matters for clouds shared between themes, because the first theme to register a
  // cloud decides how it looks.
  for (int theme = 1; theme <= 8; ++theme) {
    addTheme(pack, theme);
    addThemeCard(pack, theme);
  }
  // All roads share this one picture, so it is registered outside the loop; a second registration
  // of the name is not allowed.
  addGrass(pack);
}

}  // namespace assetgen
