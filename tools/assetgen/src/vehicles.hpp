// Car artwork shared with the menu pictures.
#pragma once

#include <cairo.h>

#include "catalogue.hpp"

namespace assetgen {

/// The assembled car (driver, body, tyres, wheel part) in design space around the chassis origin.
void drawAssembledCar(cairo_t* cr, const CarInfo& car);
/// Extents of the assembled car around its chassis origin, design points (y up).
void assembledCarExtents(const CarInfo& car, double& x0, double& y0, double& x1, double& y1);

}  // namespace assetgen
