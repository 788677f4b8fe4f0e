#pragma once
// The collision outline of every obstacle picture: a convex polygon of up to eight points or a
// circle, in design points (picture at scale 1, origin at its centre, x right, y up).

#include <box2d/box2d.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace course {

/// One picture's outline: `pointCount` polygon points in hand-over order, or a circle when `pointCount` is 0.
struct ObstacleOutline {
    std::string_view picture;
    int pointCount = 0;
    std::array<std::array<float, 2>, 8> points{};
    float radius = 0.0f;
    /// True for a circle outline (centred on the picture's centre).
    constexpr bool isCircle() const { return pointCount == 0; }
};

namespace detail {
constexpr ObstacleOutline polygon(std::string_view picture, int count, std::array<std::array<float, 2>, 8> points) {
    return ObstacleOutline{picture, count, points, 0.0f};
}
constexpr ObstacleOutline circle(std::string_view picture, float radius) {
    return ObstacleOutline{picture, 0, {}, radius};
}
}  // namespace detail

/// Number of pictures with an outline (29 polygons, 8 circles).
inline constexpr std::size_t kObstacleOutlineCount = 37;

/// The catalogue, in design points.
inline constexpr std::array<ObstacleOutline, kObstacleOutlineCount> kObstacleOutlines = {{
    // clang-format off
    detail::polygon("rock1.png", 8, {{{-25.4f, -15.9f}, {26.4f, -14.6f}, {20.5f, 4.4f}, {9.2f, 18.1f}, {-1.0f, 17.4f}, {-10.3f, 9.1f}, {-17.9f, -1.0f}, {-22.3f, -10.4f}}}),
    detail::polygon("rock2.png", 6, {{{-22.0f, -23.5f}, {-22.0f, -22.5f}, {21.0f, 21.5f}, {22.0f, 21.5f}, {22.0f, -22.5f}, {21.0f, -23.5f}}}),
    detail::polygon("rock3.png", 7, {{{-18.1f, -22.4f}, {19.2f, -18.6f}, {19.3f, 10.7f}, {10.2f, 19.7f}, {-13.4f, 18.7f}, {-21.1f, 11.8f}, {-18.6f, -18.4f}}}),
    detail::polygon("city_rock1.png", 8, {{{-37.3f, -10.5f}, {37.6f, -10.5f}, {21.2f, 6.4f}, {8.9f, 10.9f}, {0.2f, 11.4f}, {-15.2f, 8.5f}, {-34.1f, -7.4f}, {-36.4f, -10.4f}}}),
    detail::polygon("city_rock2.png", 8, {{{-18.9f, -28.3f}, {18.8f, -28.0f}, {14.5f, -20.0f}, {3.0f, 28.3f}, {-2.0f, 29.4f}, {-13.5f, -20.5f}, {-16.9f, -19.1f}, {-19.1f, -25.1f}}}),
    detail::polygon("desert_rock1.png", 8, {{{-32.8f, 1.5f}, {-21.3f, -24.4f}, {3.0f, -33.4f}, {29.3f, -18.6f}, {33.0f, -0.1f}, {13.3f, 28.2f}, {-22.4f, 26.9f}, {-33.9f, 3.6f}}}),
    detail::polygon("desert_rock2.png", 8, {{{-34.1f, -36.7f}, {34.6f, -35.3f}, {30.4f, -12.0f}, {29.1f, 20.1f}, {-2.7f, 46.7f}, {-15.1f, 15.2f}, {-33.7f, 26.2f}, {-33.4f, -35.0f}}}),
    detail::polygon("desert_rock3.png", 8, {{{-70.6f, 0.0f}, {-35.0f, 25.7f}, {16.1f, 27.7f}, {56.4f, 12.4f}, {70.9f, -9.8f}, {21.9f, -27.8f}, {-39.9f, -25.7f}, {-70.3f, -3.3f}}}),
    detail::polygon("desert_rock4.png", 8, {{{-30.9f, 40.3f}, {-50.9f, -14.4f}, {-36.0f, -38.6f}, {34.9f, -38.9f}, {52.6f, 18.2f}, {42.8f, 29.6f}, {24.2f, 43.8f}, {-28.9f, 38.2f}}}),
    detail::polygon("desert_rock5.png", 8, {{{-35.5f, -38.9f}, {34.4f, -37.2f}, {21.6f, 25.6f}, {0.4f, 49.8f}, {-11.4f, 43.9f}, {-19.8f, 27.6f}, {-30.7f, 30.2f}, {-33.7f, -37.5f}}}),
    detail::polygon("hill_rock1.png", 8, {{{-32.6f, -35.7f}, {33.4f, -36.5f}, {34.9f, 28.6f}, {24.9f, 35.4f}, {-21.7f, 37.6f}, {-32.2f, 28.1f}, {-33.0f, 3.7f}, {-33.4f, -36.2f}}}),
    detail::polygon("hill_rock2.png", 8, {{{-47.9f, -39.8f}, {48.5f, -40.1f}, {41.1f, -10.1f}, {24.0f, 16.1f}, {-12.8f, 42.2f}, {-33.5f, 44.1f}, {-48.1f, 26.1f}, {-47.6f, -39.6f}}}),
    detail::polygon("mountain_rock1.png", 8, {{{-58.4f, -15.1f}, {57.7f, -16.1f}, {59.3f, -7.9f}, {35.7f, 11.9f}, {21.2f, 11.5f}, {9.6f, 20.3f}, {-17.1f, 16.9f}, {-57.6f, -13.3f}}}),
    detail::polygon("mountain_rock2.png", 8, {{{-29.6f, -14.5f}, {-29.6f, 10.7f}, {-15.0f, 31.9f}, {3.4f, 40.0f}, {23.0f, 32.4f}, {35.2f, -0.4f}, {34.4f, -18.8f}, {-29.4f, -16.9f}}}),
    detail::polygon("mountain_rock4.png", 8, {{{-59.8f, -37.1f}, {31.3f, -35.9f}, {26.6f, 5.8f}, {5.7f, 13.4f}, {-34.1f, 16.1f}, {-46.0f, -6.1f}, {-60.8f, -23.0f}, {-59.3f, -37.4f}}}),
    detail::polygon("candy_rock1.png", 8, {{{-20.4f, -24.8f}, {20.2f, -24.1f}, {20.4f, -1.9f}, {-1.0f, 28.2f}, {-21.3f, 2.4f}, {-18.6f, -5.8f}, {-17.8f, -14.3f}, {-19.2f, -24.3f}}}),
    detail::polygon("candy_rock2.png", 8, {{{-18.8f, -27.1f}, {18.8f, -27.6f}, {22.5f, -4.1f}, {9.2f, 24.6f}, {0.5f, 28.7f}, {-17.1f, 6.1f}, {-20.3f, -9.5f}, {-18.6f, -27.9f}}}),
    detail::polygon("candy_rock3.png", 8, {{{-0.6f, 29.3f}, {-26.7f, 10.6f}, {-26.3f, -12.9f}, {-2.3f, -26.4f}, {23.6f, -18.4f}, {27.1f, 1.4f}, {22.2f, 18.3f}, {0.4f, 28.9f}}}),
    detail::polygon("ice_rock1.png", 8, {{{-33.3f, -3.1f}, {-24.5f, 17.3f}, {-4.6f, 29.0f}, {18.9f, 22.1f}, {31.1f, 1.4f}, {33.2f, -27.0f}, {-23.2f, -25.6f}, {-32.8f, -6.5f}}}),
    detail::polygon("ice_rock2.png", 8, {{{-48.7f, 1.3f}, {-33.4f, -8.4f}, {-33.8f, -49.3f}, {32.5f, -49.5f}, {30.8f, -8.8f}, {48.4f, 4.5f}, {2.4f, 50.1f}, {-46.9f, 2.0f}}}),
    detail::polygon("beach_rock3.png", 8, {{{-41.7f, -25.4f}, {19.8f, -34.6f}, {46.0f, -11.9f}, {47.9f, 14.1f}, {12.7f, 37.0f}, {-19.2f, 23.4f}, {-47.3f, -4.1f}, {-42.2f, -25.0f}}}),
    detail::polygon("beach_rock4_1.png", 8, {{{-30.6f, -34.1f}, {32.3f, -38.7f}, {43.0f, 4.6f}, {17.9f, 38.7f}, {-3.3f, 11.0f}, {-22.9f, 38.0f}, {-39.3f, 5.0f}, {-30.3f, -34.0f}}}),
    detail::polygon("beach_rock5.png", 8, {{{-39.8f, 11.8f}, {-19.2f, -11.9f}, {38.4f, -12.8f}, {24.0f, 14.2f}, {21.7f, 27.1f}, {1.9f, 35.8f}, {-25.6f, 29.7f}, {-39.5f, 12.6f}}}),
    detail::polygon("Umbrella1.png", 8, {{{-54.4f, -43.7f}, {54.5f, -43.0f}, {55.7f, 33.1f}, {32.2f, 44.1f}, {1.0f, 53.7f}, {-30.1f, 45.9f}, {-54.5f, 34.3f}, {-53.5f, -43.7f}}}),
    detail::polygon("Umbrella2.png", 8, {{{-14.1f, 40.7f}, {-35.3f, 16.8f}, {-49.2f, -5.7f}, {-47.8f, -48.6f}, {47.5f, -46.6f}, {47.0f, 51.3f}, {18.7f, 48.8f}, {-13.8f, 40.7f}}}),
    detail::polygon("Umbrella3.png", 8, {{{-48.0f, 52.0f}, {-48.7f, -46.6f}, {48.7f, -45.4f}, {48.7f, -5.0f}, {33.5f, 19.3f}, {14.2f, 40.9f}, {-15.1f, 47.9f}, {-48.9f, 52.3f}}}),
    detail::polygon("Umbrella4.png", 8, {{{-51.8f, -46.9f}, {52.9f, -46.9f}, {51.3f, 29.4f}, {21.6f, 52.9f}, {-2.9f, 51.5f}, {-36.9f, 44.2f}, {-51.1f, 25.6f}, {-49.7f, -46.1f}}}),
    detail::polygon("Umbrella5.png", 8, {{{-44.1f, 1.2f}, {-43.9f, -45.8f}, {44.0f, -44.8f}, {44.0f, 49.9f}, {12.6f, 51.3f}, {-13.4f, 42.6f}, {-28.8f, 29.8f}, {-43.9f, 1.1f}}}),
    detail::polygon("Umbrella6.png", 8, {{{-44.1f, 48.9f}, {-42.4f, -44.3f}, {42.2f, -44.3f}, {42.9f, 2.2f}, {32.9f, 25.2f}, {17.4f, 38.8f}, {-9.9f, 50.3f}, {-44.0f, 48.9f}}}),
    detail::circle("hill_rock3.png", 31.0f),
    detail::circle("mountain_rock3.png", 23.0f),
    detail::circle("mountain_rock5.png", 9.0f),
    detail::circle("candy_rock4.png", 27.0f),
    detail::circle("ice_rock3.png", 38.0f),
    detail::circle("snowball-icon.png", 33.0f),
    detail::circle("beach_rock1.png", 38.0f),
    detail::circle("beach_rock2.png", 40.0f),
    // clang-format on
}};

/// Index of `picture` in the catalogue, or -1 when it has none.
constexpr int obstacleOutlineIndex(std::string_view picture) {
    for (std::size_t i = 0; i < kObstacleOutlines.size(); ++i)
        if (kObstacleOutlines[i].picture == picture) return int(i);
    return -1;
}

/// The outline of `picture`, or null when the catalogue has none.
constexpr const ObstacleOutline* findObstacleOutline(std::string_view picture) {
    const int i = obstacleOutlineIndex(picture);
    return i < 0 ? nullptr : &kObstacleOutlines[std::size_t(i)];
}

/// True when b2PolygonShape::Set accepts the `count` points (metres): at least three of them farther apart than
/// Box2D's welding distance, spanning a non-zero area. Debian's Box2D aborts on anything less.
bool isBuildablePolygon(const b2Vec2* points, int count);

/// True when the outline scaled by `s` gives a sound shape (a polygon Box2D accepts, a circle of positive radius).
bool isBuildableOutline(const ObstacleOutline& outline, float s);

/// Fills `shape` from a polygon outline scaled by `s` (the sprite's scale), in metres, through b2PolygonShape::Set;
/// false, leaving `shape` alone, when the scaled outline is degenerate.
bool makePolygonShape(const ObstacleOutline& outline, float s, b2PolygonShape& shape);

/// Fills `shape` with a circle outline scaled by `s`, in metres, centred on the body origin.
void makeCircleShape(const ObstacleOutline& outline, float s, b2CircleShape& shape);

}  // namespace course
