// Small pictures that appear inside many assets: tyres, coins, padlocks, eyes, clouds, buttons,
// panels. Each draws in the current user space of the context, centred where asked.
#pragma once

#include "canvas.hpp"

namespace assetgen {

/// A tyre of radius r with a coloured hub and bolts.
void drawTyre(cairo_t* cr, double cx, double cy, double r, Rgb hub);
/// A gold coin of radius r with a star stamped in it.
void drawCoin(cairo_t* cr, double cx, double cy, double r);
/// A padlock whose body is w wide, centred on (cx, cy) (pixel space, y down).
void drawPadlock(cairo_t* cr, double cx, double cy, double w);
/// A cartoon eye; closed draws a smiling lid line. In design space (y up).
void drawEye(cairo_t* cr, double cx, double cy, double r, bool closed, double lookX = 0.25);
/// A fluffy cloud filling the box (x, y, w, h), pixel space.
void drawCloud(cairo_t* cr, double x, double y, double w, double h, Rgb body, Rgb shadow);
/// A rounded glossy button face with a rim and a soft shadow, filling the box (pixel space).
void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base);
/// A round glossy button centred in the canvas.
void drawRoundButton(Canvas& c, Rgb base);
/// A wooden-framed panel with a light inner board, filling the box (pixel space).
void drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb frame, Rgb board);
/// A rounded speech bubble with a tail pointing down at tailX (pixel space).
void drawBubble(cairo_t* cr, double x, double y, double w, double h, double tailX, Rgb fill, Rgb line);

/// Colours shared by the interface.
namespace palette {
inline const Rgb ink = hex(0x3a2a1a);
inline const Rgb white = hex(0xffffff);
inline const Rgb gold = hex(0xffc928);
inline const Rgb orange = hex(0xff8c1a);
inline const Rgb green = hex(0x4cc22e);
inline const Rgb blue = hex(0x2f8be0);
inline const Rgb red = hex(0xe84a3a);
inline const Rgb purple = hex(0x9b5de5);
inline const Rgb wood = hex(0xb9783f);
inline const Rgb cream = hex(0xfff4d6);
}  // namespace palette

}  // namespace assetgen
