#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
// Screen and node spaces are in points with y growing upward (origin at the lower-left corner).

#include <cstdint>

namespace eng {

/// A point or vector in points (or metres where a caller says so).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    /// Euclidean length.
    float length() const;
    /// Distance to `o`.
    float distance(const Vec2& o) const { return (*this - o).length(); }
};

/// A width and height in points.
struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

/// An axis-aligned rectangle: origin is the lower-left corner.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    /// True when `p` lies inside or on the border.
    bool containsPoint(const Vec2& p) const;
    /// True when the two rectangles overlap or touch (borders included).
    bool intersectsRect(const Rect& o) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

/// An opaque RGB colour, 0..255 a channel.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    static const Color3B WHITE;
    static const Color3B BLACK;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

/// An RGBA colour, 0..255 a channel.
struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static const Color4B WHITE;
    static const Color4B BLACK;
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// Applies the transform to a point.
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `inner` first and then `this`.
    AffineTransform concat(const AffineTransform& inner) const;
    /// The inverse; the identity when the transform is singular (scale 0).
    AffineTransform inverse() const;
    static const AffineTransform IDENTITY;
};

}  // namespace eng
