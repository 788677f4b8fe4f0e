// Obstacle pictures, each painted inside its own collision outline so what the child sees is what
// the car bumps into. The picture is the outline's extents doubled around its origin.
#include <cmath>

#include "catalogue.hpp"
#include "motifs.hpp"
#include "pack.hpp"

namespace assetgen {
namespace {

/// The shape of an obstacle in design space: its polygon (rounded) or its circle.
void outlinePath(cairo_t* cr, const ObstacleInfo& o, double round) {
  // A circle is drawn one unit short of its radius so that the 2 wide outline paintBody strokes on
  // it ends on the collision edge: radius 20 gives a path at 19 and a line from 18 to 20. Polygons
  // are not inset, so half of their outline lies outside.
  if (o.radius > 0)
    circlePath(cr, 0, 0, o.radius - 1);
  else
    smoothPolygonPath(cr, o.polygon, round);
}

// Bounds in design space, where y grows upwards: y1 is the top edge and y0 the bottom.
struct Box {
  double x0, y0, x1, y1;
};

Box extents(const ObstacleInfo& o) {
  // The full radius is used here, not the inset one that outlinePath draws, and the circle is
  // taken to be centred on the origin.
  if (o.radius > 0) return {-o.radius, -o.radius, o.radius, o.radius};
  // The box starts inside out so that the first point replaces both ends: (-5, 2) and (7, 9) give
  // -5, 2, 7, 9. With no points and no radius it would stay inside out, so an obstacle needs one
  // or the other.
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const Pt& p : o.polygon) {
    b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x), b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

/// Fill with a top-lit gradient, run `inside` clipped to the shape, then outline.
template <class Inside>
void paintBody(cairo_t* cr, const ObstacleInfo& o, Rgb base, double round, Inside inside) {
  // The callback receives this box and can place its details by shares of it, whatever the size of
  // the obstacle.
  const Box b = extents(o);
  outlinePath(cr, o, round);
  cairo_save(cr);
  // The clip keeps the path, so the fill two lines down colours the same shape without building it
  // again.
  cairo_clip_preserve(cr);
  verticalGradient(cr, b.y1, shade(base, 0.3), b.y0, shade(base, -0.3));
  cairo_fill(cr);
  // The callback may paint past the edge with plain rectangles, because the clip cuts them. It has
  // to use up its paths with a fill or stroke, since cairo's save and restore do not cover the
  // current path. Colours and line widths it sets are undone by the restore below.
  inside(b);
  // Shine on the upper left.
  ellipsePath(cr, b.x0 + (b.x1 - b.x0) * 0.32, b.y0 + (b.y1 - b.y0) * 0.72, (b.x1 - b.x0) * 0.16,
              (b.y1 - b.y0) * 0.08, 0.5);
  setColour(cr, withAlpha(palette::white, 0.4));
  cairo_fill(cr);
  cairo_restore(cr);
  // The fill used up the first path, so it is built again. Stroking comes after the restore
  // because the clip would cut away the outer half of the line.
  outlinePath(cr, o, round);
  strokeWith(cr, shade(base, -0.6), 2);
  // strokeWith leaves the path in place, and without this the next shape would be added to it.
  cairo_new_path(cr);
}

// Three wandering lines of three segments each. The function has its own Dice, so calling it does
// not move on the caller's random sequence.
void cracks(cairo_t* cr, const Box& b, Rgb colour, std::uint32_t seed) {
  Dice dice(seed);
  setColour(cr, colour);
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 3; ++i) {
    double x = dice.uniform(b.x0, b.x1), y = dice.uniform(b.y0, b.y1);
    cairo_move_to(cr, x, y);
    for (int k = 0; k < 3; ++k) {
      // The sideways step is balanced while the vertical range leans down, so cracks tend to run
      // downwards. They can leave the box, and paintBody's clip then cuts them.
      x += dice.uniform(-8, 8), y += dice.uniform(-8, 4);
      cairo_line_to(cr, x, y);
    }
  }
  // Each move_to began a separate line, so one stroke paints all three without joining them.
  cairo_stroke(cr);
}

void drawRock(cairo_t* cr, const ObstacleInfo& o, Rgb base, Rgb top, std::uint32_t seed) {
  paintBody(cr, o, base, 6, [&](const Box& b) {
    cracks(cr, b, shade(base, -0.4), seed);
    // A cap of moss, sand or snow over the top.
    cairo_rectangle(cr, b.x0, b.y1 - (b.y1 - b.y0) * 0.22, b.x1 - b.x0, b.y1);
    // The rectangle's height only has to overshoot the top: a box from -50 to 50 gives a cap from
    // 28 to 78, and the clip trims it to the outline.
    setColour(cr, top);
    cairo_fill(cr);
    // Circles 10 wide set 9 apart overlap slightly and give the cap a scalloped lower edge. They
    // are filled with the cap's colour, which is still the current source.
    for (double x = b.x0; x < b.x1; x += 9) {
      circlePath(cr, x + 4, b.y1 - (b.y1 - b.y0) * 0.22, 5);
    }
    cairo_fill(cr);
  });
}

/// A jungle boulder: warm stone under a thick mossy cap with leaves, a hanging vine and a flower.
void drawJungleRock(cairo_t* cr, const ObstacleInfo& o, std::uint32_t seed) {
  const Rgb stone = hex(0x9b7b55);
  const Rgb moss = hex(0x4fae3a);
  paintBody(cr, o, stone, 7, [&](const Box& b) {
    // The speckles use a seed worked out from the obstacle's own, so their draws stay apart from
    // those of cracks, which takes the seed unchanged.
    Dice dice(seed * 7 + 3);
    // Speckles and cracks of the stone.
    for (int i = 0; i < 14; ++i) {
      circlePath(cr, dice.uniform(b.x0, b.x1), dice.uniform(b.y0, b.y1), dice.uniform(1.5, 3.5));
      setColour(cr, withAlpha(shade(stone, i % 2 ? 0.35 : -0.35), 0.7));
      cairo_fill(cr);
    }
    cracks(cr, b, shade(stone, -0.45), seed);
    // Moss grows over every upward face, the sloped ones too, with leaves sprouting from it.
    const double midY = (b.y0 + b.y1) / 2;
    cairo_save(cr);
    // This limits the moss stroke to the upper part. For a box from -50 to 50 it covers -8 to 46,
    // and the cap rectangle painted next covers 30 to 52.
    cairo_rectangle(cr, b.x0 - 2, midY - (b.y1 - b.y0) * 0.08, b.x1 - b.x0 + 4, b.y1 - midY + 4);
    cairo_clip(cr);
    // The rounding must equal the 7 given to paintBody, or the moss would leave the edge. The
    // stroke is 16 wide, but the body's clip hides its outer half, so the moss is about 8 thick.
    outlinePath(cr, o, 7);
    setColour(cr, moss);
    cairo_set_line_width(cr, 16);
    cairo_stroke(cr);
    cairo_restore(cr);
    const double capY = b.y1 - (b.y1 - b.y0) * 0.2;
    cairo_rectangle(cr, b.x0, capY, b.x1 - b.x0, b.y1 - capY + 2);
    setColour(cr, moss);
    cairo_fill(cr);
    const std::size_t n = o.polygon.size();
    // The index wraps so that the last edge back to the first point counts too. A round obstacle
    // without points skips the loop, so the remainder by zero is never reached.
    for (std::size_t i = 0; i < n; ++i) {
      const Pt& p = o.polygon[i];
      const Pt& q = o.polygon[(i + 1) % n];
      const double x = (p.x + q.x) / 2, y = (p.y + q.y) / 2;
      // Edges whose middle lies in the lower half, or which are shorter than 8, get no leaf.
      if (y < midY || std::hypot(q.x - p.x, q.y - p.y) < 8) continue;
      ellipsePath(cr, x, y - 3, 7, 3.5, i % 2 ? 0.6 : -0.6);
      paintShape(cr, hex(0x7fd34e), hex(0x2e7d1a), 1.2);
    }
    // A vine hanging down the side.
    const double vx = b.x0 + (b.x1 - b.x0) * 0.68;
    cairo_move_to(cr, vx, b.y1 - (b.y1 - b.y0) * 0.3);
    // The two control points pull 6 to the left and 6 to the right, which bends the vine into an
    // S.
    cairo_curve_to(cr, vx - 6, midY + 4, vx + 6, midY - 6, vx, b.y0 + (b.y1 - b.y0) * 0.25);
    setColour(cr, hex(0x2e7d1a));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // A pink flower in the moss.
    const double fx = b.x0 + (b.x1 - b.x0) * 0.3, fy = b.y1 - (b.y1 - b.y0) * 0.2;
    for (int k = 0; k < 5; ++k) {
      // Five steps of 1.2566 make a full turn, so the petals are spread evenly around the centre.
      circlePath(cr, fx + 4 * std::cos(k * 1.2566), fy + 4 * std::sin(k * 1.2566), 3);
      setColour(cr, hex(0xff6fa8));
      cairo_fill(cr);
    }
    circlePath(cr, fx, fy, 2.2);
    setColour(cr, hex(0xffe45c));
    cairo_fill(cr);
  });
}

void drawRoadWorks(cairo_t* cr, const ObstacleInfo& o) {
  paintBody(cr, o, hex(0xff7a1a), 4, [&](const Box& b) {
    setColour(cr, palette::white);
    // For a body 50 high a band is 10: the white bars cover 10 to 18 and 30 to 38 above the
    // bottom, and the dark foot covers 0 to 6, so they do not overlap.
    const double band = (b.y1 - b.y0) / 5;
    for (int i = 1; i < 5; i += 2) cairo_rectangle(cr, b.x0, b.y0 + band * i, b.x1 - b.x0, band * 0.8);
    cairo_fill(cr);
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, band * 0.6);
    setColour(cr, hex(0x3a3a44));
    cairo_fill(cr);
  });
}

void drawSandstone(cairo_t* cr, const ObstacleInfo& o, std::uint32_t seed) {
  const Rgb base = hex(0xe0a15a);
  paintBody(cr, o, base, 7, [&](const Box& b) {
    setColour(cr, shade(base, -0.18));
    for (double y = b.y0 + 8; y < b.y1; y += 11) {
      cairo_move_to(cr, b.x0, y);
      cairo_curve_to(cr, b.x0 + (b.x1 - b.x0) * 0.3, y + 4, b.x0 + (b.x1 - b.x0) * 0.7, y - 4, b.x1, y);
    }
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cracks(cr, b, shade(base, -0.45), seed);
  });
}

void drawHay(cairo_t* cr, const ObstacleInfo& o) {
  const Rgb straw = hex(0xf2c94c);
  paintBody(cr, o, straw, 6, [&](const Box& b) {
    setColour(cr, shade(straw, -0.3));
    cairo_set_line_width(cr, 1.4);
    if (o.radius > 0) {
      // A round bale seen from its end: a spiral of straw.
      cairo_move_to(cr, 0, 0);
      // The distance from the centre grows with the angle. At the end, t is about 18.8 and divided
      // by 19 that is just under the full radius, after three turns.
      for (double t = 0; t < 6 * M_PI; t += 0.2) cairo_line_to(cr, std::cos(t) * t * o.radius / 19, std::sin(t) * t * o.radius / 19);
      cairo_stroke(cr);
      // This leaves only the callback; paintBody still adds the shine and the outline.
      return;
    }
    Dice dice(11);
    for (int i = 0; i < 40; ++i) {
      const double x = dice.uniform(b.x0, b.x1), y = dice.uniform(b.y0, b.y1);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + dice.uniform(-6, 6), y + dice.uniform(-2, 2));
    }
    cairo_stroke(cr);
    // Two twine bands hold the bale together.
    setColour(cr, hex(0xc0392b));
    for (double t : {0.3, 0.7}) cairo_rectangle(cr, b.x0 + (b.x1 - b.x0) * t - 2, b.y0, 4, b.y1 - b.y0);
    cairo_fill(cr);
  });
}

void drawCandy(cairo_t* cr, const ObstacleInfo& o, Rgb base) {
  paintBody(cr, o, base, 8, [&](const Box& b) {
    if (o.radius > 0) {
      // Peppermint swirl.
      for (int i = 0; i < 8; i += 2) {
        // Starting at the centre makes the arc a pie wedge. Only even i are drawn, so four white
        // wedges of 45 degrees alternate with the base colour.
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, o.radius, i * M_PI / 4, (i + 1) * M_PI / 4);
        cairo_close_path(cr);
      }
      setColour(cr, palette::white);
      cairo_fill(cr);
      return;
    }
    Dice dice(5);
    const Rgb sprinkles[] = {hex(0xffffff), hex(0xfff06a), hex(0x6ad4ff), hex(0x8cff8c)};
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 16; ++i) {
      const double x = dice.uniform(b.x0, b.x1), y = dice.uniform(b.y0, b.y1), a = dice.uniform(0, M_PI);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + std::cos(a) * 5, y + std::sin(a) * 5);
      setColour(cr, sprinkles[i % 4]);
      // Sprinkles are stroked one at a time because a single stroke can have only one colour.
      cairo_stroke(cr);
    }
  });
}

void drawIce(cairo_t* cr, const ObstacleInfo& o) {
  const Rgb ice = hex(0x9fdcf5);
  paintBody(cr, o, ice, 3, [&](const Box& b) {
    // Facets catching the light.
    setColour(cr, withAlpha(palette::white, 0.5));
    // The pale facet takes the corners of the box, which may lie outside the ice; the clip trims
    // them.
    cairo_move_to(cr, b.x0, b.y1);
    cairo_line_to(cr, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    cairo_line_to(cr, b.x0 + (b.x1 - b.x0) * 0.2, b.y0);
    cairo_line_to(cr, b.x0, b.y0);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColour(cr, withAlpha(hex(0x3a8fc0), 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    cairo_line_to(cr, b.x1, b.y0 + (b.y1 - b.y0) * 0.7);
    cairo_move_to(cr, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    cairo_line_to(cr, b.x0 + (b.x1 - b.x0) * 0.7, b.y0);
    cairo_stroke(cr);
  });
}

// Only the radius places the dimples, so this suits round obstacles. They lie at or below the
// centre, which shades the underside; with radius 40 they are 2 to 6 in size.
void drawSnowball(cairo_t* cr, const ObstacleInfo& o) {
  paintBody(cr, o, hex(0xeef6ff), 0, [&](const Box&) {
    Dice dice(9);
    setColour(cr, withAlpha(hex(0xb0cde8), 0.8));
    for (int i = 0; i < 8; ++i) {
      circlePath(cr, dice.uniform(-o.radius * 0.6, o.radius * 0.6), dice.uniform(-o.radius * 0.7, 0),
                 dice.uniform(2, o.radius * 0.15));
    }
    cairo_fill(cr);
  });
}

void drawBeachBall(cairo_t* cr, const ObstacleInfo& o, bool alternate) {
  paintBody(cr, o, palette::white, 0, [&](const Box&) {
    const Rgb colours[] = {hex(0xe84a3a), hex(0xffc928), hex(0x2f8be0)};
    for (int i = 0; i < 3; ++i) {
      // Wedges start 120 degrees apart and are 60 wide, so white shows between them: for i = 1 the
      // wedge runs from 120 to 180. The alternate ball is turned by half a radian.
      const double a = i * 2 * M_PI / 3 + (alternate ? 0.5 : 0);
      cairo_move_to(cr, 0, 0);
      cairo_arc(cr, 0, 0, o.radius, a, a + M_PI / 3);
      cairo_close_path(cr);
      setColour(cr, colours[i]);
      cairo_fill(cr);
    }
    circlePath(cr, 0, 0, o.radius * 0.16);
    setColour(cr, palette::white);
    cairo_fill(cr);
  });
}

void drawShore(cairo_t* cr, const ObstacleInfo& o) {
  const Rgb sand = hex(0xe9cf95);
  paintBody(cr, o, sand, 8, [&](const Box& b) {
    Dice dice(21);
    setColour(cr, shade(sand, -0.25));
    for (int i = 0; i < 18; ++i) circlePath(cr, dice.uniform(b.x0, b.x1), dice.uniform(b.y0, b.y1), 1.5);
    cairo_fill(cr);
    // A starfish resting on the rock.
    starPath(cr, (b.x0 + b.x1) / 2 + 6, (b.y0 + b.y1) / 2, 10, 4.5, M_PI);
    paintShape(cr, hex(0xff8a5c), hex(0xb54a2a), 1.2);
  });
}

// The crab does not go through paintBody, so nothing here clips it or follows the obstacle's
// polygon. Its coordinates are fixed, and a change to the outline in the catalogue has to be
// repeated here by hand.
void drawCrab(cairo_t* cr, bool clawsOpen) {
  const Rgb red = hex(0xff5a4a);
  const Rgb line = shade(red, -0.55);
  // Legs.
  setColour(cr, line);
  cairo_set_line_width(cr, 3.5);
  for (double s : {-1.0, 1.0})
    for (int k = 0; k < 3; ++k) {
      cairo_move_to(cr, s * 12, -14 - k * 4);
      cairo_line_to(cr, s * (26 + k * 3), -22 - k * 4);
      cairo_line_to(cr, s * (30 + k * 2), -33 + k);
    }
  cairo_stroke(cr);
  // Arms up to the claws at the two peaks of the crab's outline.
  const Pt claws[] = {{-22.9, 38}, {17.9, 38.7}};
  for (const Pt& c : claws) {
    cairo_move_to(cr, c.x * 0.3, -2);
    cairo_line_to(cr, c.x, c.y - 12);
  }
  setColour(cr, line);
  cairo_set_line_width(cr, 7);
  // The same path is stroked twice, 7 wide in the dark colour and 4 wide in red, which leaves a
  // dark rim of 1.5 on both sides.
  cairo_stroke_preserve(cr);
  setColour(cr, red);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (const Pt& c : claws) {
    const double gap = clawsOpen ? 0.55 : 0.15;
    cairo_new_path(cr);
    cairo_move_to(cr, c.x, c.y - 10);
    // The arc leaves out gap on either side of straight up, so an open claw gapes by 1.1 radians
    // and a closed one by 0.3. With centre and radius both 10, the claw's circle tops out at the
    // peak's height.
    cairo_arc(cr, c.x, c.y - 10, 10, M_PI / 2 + gap, M_PI / 2 + 2 * M_PI - gap);
    cairo_close_path(cr);
    paintShape(cr, red, line, 2);
  }
  // Shell filling the lower part of the outline.
  ellipsePath(cr, 2, -9, 38, 26);
  // The shell comes after the legs and arms so that it covers their inner ends.
  paintShape(cr, red, line, 2);
  ellipsePath(cr, -8, 2, 13, 5, 0.3);
  setColour(cr, withAlpha(palette::white, 0.45));
  cairo_fill(cr);
  // Eyes on stalks and a smile.
  for (double s : {-10.0, 12.0}) {
    cairo_move_to(cr, s, 12);
    cairo_line_to(cr, s, 20);
    setColour(cr, line);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawEye(cr, s, 24, 6, false, 0.1);
  }
  cairo_new_path(cr);
  // With y upwards, going from -0.4 down to -2.74 passes the lowest point of the circle, which
  // gives a smile.
  cairo_arc_negative(cr, 1, -6, 9, -0.4, -M_PI + 0.4);
  setColour(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void drawWindbreak(cairo_t* cr, const ObstacleInfo& o, int index) {
  const Rgb stripes[] = {hex(0xe84a3a), hex(0x2f8be0), hex(0x4cc22e), hex(0xff9a1f), hex(0x9b5de5), hex(0xff6fa8)};
  const Rgb colour = stripes[index % 6];
  paintBody(cr, o, palette::white, 6, [&](const Box& b) {
    // The canvas is six panels wide; panels 0, 2 and 4 take the colour and the others keep the
    // white base.
    const double step = (b.x1 - b.x0) / 6;
    for (int i = 0; i < 6; i += 2) cairo_rectangle(cr, b.x0 + i * step, b.y0, step, b.y1 - b.y0);
    setColour(cr, colour);
    cairo_fill(cr);
    // Wooden poles between the canvas panels and a scalloped trim on top.
    for (int i = 1; i < 6; ++i) cairo_rectangle(cr, b.x0 + i * step - 1.5, b.y0, 3, b.y1 - b.y0);
    setColour(cr, hex(0xa0673a));
    cairo_fill(cr);
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, (b.y1 - b.y0) * 0.12);
    setColour(cr, hex(0xe9cf95));
    cairo_fill(cr);
  });
}

// The index is the obstacle's place in the catalogue. It seeds the random details and picks
// colours, so neighbours of one material differ.
void drawObstacle(cairo_t* cr, const ObstacleInfo& o, int index) {
  switch (o.material) {
    case Material::Rock: return drawJungleRock(cr, o, std::uint32_t(index + 1));
    case Material::CityBlock: return drawRoadWorks(cr, o);
    case Material::Sand: return drawSandstone(cr, o, index + 1);
    case Material::Hay: return drawHay(cr, o);
    case Material::Mountain: return drawRock(cr, o, hex(0x7f8a99), hex(0xf4f8ff), index + 1);
    case Material::Candy: {
      const Rgb candy[] = {hex(0xff6fa8), hex(0xb57bff), hex(0x5fd3c8), hex(0xe84a3a)};
      return drawCandy(cr, o, candy[index % 4]);
    }
    case Material::Ice: return drawIce(cr, o);
    case Material::Snowball: return drawSnowball(cr, o);
    case Material::Beach: return drawShore(cr, o);
    case Material::Ball: return drawBeachBall(cr, o, index % 2 == 1);
    // The file name decides the crab's pose: only a name ending in _1.png gets open claws.
    case Material::Crab: return drawCrab(cr, std::string(o.file).ends_with("_1.png"));
    case Material::Umbrella: return drawWindbreak(cr, o, index);
  }
}

}  // namespace

void addObstacles(Pack& pack) {
  // The count runs over the whole list, so inserting an obstacle shifts the index, and with it the
  // seed or colour, of those after it.
  int index = 0;
  for (const ObstacleInfo& o : obstacles()) {
    const Size size = outlineFrame(o.polygon, o.radius, 2);
    // The job runs later, after this loop has ended, so the obstacle and the index are captured by
    // value.
    pack.addPicture(o.file, size.w, size.h, [o, index](Canvas& c) {
      designSpace(c.cr(), c.width() / 2.0, c.height() / 2.0);
      drawObstacle(c.cr(), o, index);
    });
    ++index;
  }
  // The coin hovering over the road, and the other frames of its turn: narrower as it turns
  // edge-on, with a glint on the full face.
  const double widths[] = {1.0, 0.72, 0.32, 0.12, 0.32, 0.72};
  for (int f = 0; f < 6; ++f)
    pack.addPicture(fill("coin%d.png", f + 1), 64, 64, [w = widths[f], f](Canvas& c) {
      cairo_t* cr = c.cr();
      cairo_save(cr);
      // Moving the origin to the middle first makes the squeeze act around the coin's own axis.
      cairo_translate(cr, 32, 32);
      cairo_scale(cr, w, 1);
      drawCoin(cr, 0, 0, 29);
      cairo_restore(cr);
      // Only the fourth frame is this narrow. The squeezed coin is about 7 wide there, and a plain
      // strip 4 wide stands for its rim.
      if (w < 0.2) {
        cairo_rectangle(cr, 30, 4, 4, 56);
        setColour(cr, hex(0xd99000));
        cairo_fill(cr);
      }
      if (f == 1) {
        starPath(cr, 46, 16, 9, 2.5);
        fillWith(cr, withAlpha(palette::white, 0.95));
      }
    });
}

}  // namespace assetgen
