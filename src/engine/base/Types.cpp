/*
 * Implements the geometry of the value types: vector length, rectangle tests with borders
 * included, and composing and inverting affine transforms.
 */
#include "engine/base/Types.h"

#include <cmath>

namespace eng {

float Vec2::length() const { return std::hypot(x, y); }

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    // Two rectangles miss each other only if one ends strictly before the other begins on some
    // axis.
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

const AffineTransform AffineTransform::IDENTITY{};

AffineTransform AffineTransform::concat(const AffineTransform& inner) const {
    AffineTransform r;
    r.a = a * inner.a + c * inner.b;
    r.b = b * inner.a + d * inner.b;
    r.c = a * inner.c + c * inner.d;
    r.d = b * inner.c + d * inner.d;
    // The inner offset passes through the outer matrix: with an outer scale of 2 and tx 10, an
    // inner tx of 3 gives 16.
    r.tx = a * inner.tx + c * inner.ty + tx;
    r.ty = b * inner.tx + d * inner.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    const double det = double(a) * d - double(b) * c;
    if (det == 0.0 || !std::isfinite(det)) return IDENTITY;
    const double inv = 1.0 / det;
    AffineTransform r;
    r.a = float(d * inv);
    r.b = float(-b * inv);
    r.c = float(-c * inv);
    r.d = float(a * inv);
    // Undoes the offset in the inverted axes: scale 2 with tx 10 has determinant 4, giving a = 0.5
    // and tx = -20 / 4 = -5.
    r.tx = float((double(c) * ty - double(d) * tx) * inv);
    r.ty = float((double(b) * tx - double(a) * ty) * inv);
    return r;
}

}  // namespace eng
