/*
 * Holds the asset generator's fixed tables of cars, obstacles and themes, and derives file names,
 * frame names and picture sizes from their rows. Each table is a constant local to its function,
 * built on the first call and returned by reference, so callers share one copy and may keep
 * references to its rows until the program ends. Frame and preview names go through one
 * printf-style helper, while a sheet's picture name is cut from its property-list name. Picture
 * sizes come from the collision outlines, which keeps the painted picture and the physics shape on
 * the same origin.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

// Rows are found by position, so row order has to follow the car numbers: the desktop icon takes
// cars()[0] as car 1 without looking at its number field.
const std::array<CarInfo, 8>& cars() {
  // The wheel pictures are listed front then rear, but the geometry after the outline runs wheel
  // part, rear wheel, front wheel. Swapping a pair still compiles, since the types match. For the
  // dog, the front picture dog_wheel.png belongs to the last pair, {5, -58} with radius 19.5, and
  // the rear picture dog_wheel1.png to {-55, -56} with radius 24. An outline given fewer than
  // eight points would also compile, with the rest filled in as (0, 0), a corner at the picture
  // centre.
  static const std::array<CarInfo, 8> table{{
      {1, "monkey", "monkey.plist", "monkey_%d.png", 4, "wheel1.png", "wheel1.png", "wheel_up.png",
       {{{-50.5, -32.8}, {33.7, -38.4}, {79.3, -25.6}, {77.6, 9.9}, {40.3, 30.7}, {-23.4, 1.7}, {-50.4, 15.9}, {-71.1, -3.6}}},
       {-7.5, -33}, 16, {-39, -41}, 16, {17, -41}, 16},
      {2, "tortoise", "tortois car.plist", "tortois_%d.png", 6, "tortois_wheel1.png", "tortois_wheel1.png",
       "tortois_wheel_part.png",
       {{{-92.6, -61.6}, {53.9, -60.6}, {63.7, 1.7}, {113.5, 12.5}, {107.8, 64.3}, {-37.9, 37.1}, {-88.4, -11.7}, {-92.8, -60.7}}},
       {-19, -46}, 16, {-53, -69}, 27, {24, -69}, 27},
      {3, "elephant", "elephant car.plist", "elephant_%d.png", 6, "elephant_wheel.png", "elephant_wheel.png",
       "elephant_wheel_part.png",
       {{{-124.5, -29.7}, {-87.4, -60.5}, {37.2, -52.8}, {125, 8.2}, {115.6, 48.8}, {5.3, 61.9}, {-77.1, 33.8}, {-123.3, -25.8}}},
       {-23, -55}, 16, {-70, -69}, 26, {17, -72}, 26},
      {4, "duck", "duck car.plist", "duck_%d.png", 6, "duck_wheel.png", "duck_wheel.png", "duck_wheel_part.png",
       {{{-80.3, -27.5}, {-34.2, -70.5}, {60.5, -61.5}, {60.5, -19.5}, {83.2, 34.8}, {27.1, 76}, {-18.7, 61.3}, {-83, -21.6}}},
       {2, -70}, 16, {-32, -86}, 26, {35, -90}, 26},
      {5, "dog", "dog car.plist", "dog_%d.png", 6, "dog_wheel.png", "dog_wheel1.png", "dog_wheel_part.png",
       {{{-95.7, -47.7}, {31.6, -48.4}, {99.1, -1.9}, {101.6, 27}, {54, 53.4}, {-86.3, 41.1}, {-103.1, 17}, {-95.2, -48}}},
       {-24, -37}, 24, {-55, -56}, 24, {5, -58}, 19.5},
      {6, "crocodile", "crocodile_car.plist", "crocodile_%d.png", 6, "crocodile_wheel.png", "crocodile_wheel.png",
       "crocodile_wheel_part.png",
       {{{-45.3, 48.2}, {-116.4, -8.8}, {-112.5, -32.3}, {-90.9, -47.3}, {-9, -49}, {116.7, -17.9}, {56.6, 19.4}, {-45.7, 47.6}}},
       {-25, -30}, 19, {-59, -47}, 22, {5, -47}, 22},
      {7, "giraffe", "giraffe car.plist", "giraffe_%d.png", 6, "giraffe_wheel.png", "giraffe_wheel.png",
       "giraffe_wheel_part.png",
       {{{-126.9, -79.9}, {22.7, -92.6}, {66.3, -80.1}, {131, 28.5}, {130.5, 56.1}, {103.1, 91.8}, {-62.5, -24.1}, {-127.8, -78.2}}},
       {-2, -75}, 16, {-41, -95}, 23, {28, -95}, 23},
      {8, "rabbit", "rabbit car.plist", "rabbit_%d.png", 6, "rabbit_wheel.png", "rabbit_wheel.png", "rabbit_wheel_part.png",
       {{{-102.3, -31.6}, {-77.9, -67.6}, {-37, -75.7}, {34.6, -67.1}, {102.6, -15.4}, {79.8, 76.3}, {11.3, 72.2}, {-102.2, -32.9}}},
       {-11, -56}, 16, {-49, -79}, 22, {17, -79}, 22},
  }};
  return table;
}

// The format must hold exactly one conversion that takes an int. It is chosen at run time, so the
// compiler cannot check it against the argument.
std::string fill(const char* format, int n) {
  char buffer[128];
  // snprintf writes at most 127 characters plus the terminator, so a longer name comes back cut
  // short instead of overrunning the buffer.
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

// Removes as many characters as ".plist" has without checking what they are, so the sheet name
// must really end that way. "monkey.plist" has 12 characters; the first 6 are kept and ".png" is
// added, giving "monkey.png".
std::string sheetPicture(const CarInfo& car) {
  std::string name = car.sheet;
  return name.substr(0, name.size() - std::string(".plist").size()) + ".png";
}

// n is not checked against frameCount: for the monkey, which has four frames, 5 still gives
// "monkey_5.png".
std::string frameName(const CarInfo& car, int n) { return fill(car.frameFormat, n); }

// Builds a new format first and fills it afterwards, so the happy frames follow any change to a
// car's frameFormat.
std::string happyFrameName(const CarInfo& car, int n) {
  std::string format = car.frameFormat;
  // Looks for the literal "%d", so a padded form such as "%02d" would not be found and insert
  // would throw std::out_of_range. In "duck_%d.png" it is found at position 5, making
  // "duck_happy_%d.png", and n = 2 then gives "duck_happy_2.png".
  format.insert(format.find("%d"), "happy_");
  return fill(format.c_str(), n);
}

// Depends on the car number alone, not on the animal or sheet; the game's shop rows are tested for
// the same "car_" names.
std::string previewPicture(const CarInfo& car) { return fill("car_%d.png", car.number); }

// A vector, unlike the other two tables, so obstacles can be added without changing a size in the
// header.
const std::vector<ObstacleInfo>& obstacles() {
  using M = Material;
  // A row is either a polygon, leaving radius at its default 0, or an empty polygon followed by a
  // radius, as in hill_rock3.png with 31. The longest outlines have eight points, which is also
  // Box2D's default limit for one polygon. The two beach_rock4 rows repeat the same points, so an
  // edit to one has to be made in the other as well.
  static const std::vector<ObstacleInfo> table{
      {"rock1.png", 1, M::Rock, {{-25.4, -15.9}, {26.4, -14.6}, {20.5, 4.4}, {9.2, 18.1}, {-1, 17.4}, {-10.3, 9.1}, {-17.9, -1}, {-22.3, -10.4}}},
      {"rock2.png", 1, M::Rock, {{-22, -23.5}, {-22, -22.5}, {21, 21.5}, {22, 21.5}, {22, -22.5}, {21, -23.5}}},
      {"rock3.png", 1, M::Rock, {{-18.1, -22.4}, {19.2, -18.6}, {19.3, 10.7}, {10.2, 19.7}, {-13.4, 18.7}, {-21.1, 11.8}, {-18.6, -18.4}}},
      {"city_rock1.png", 2, M::CityBlock, {{-37.3, -10.5}, {37.6, -10.5}, {21.2, 6.4}, {8.9, 10.9}, {0.2, 11.4}, {-15.2, 8.5}, {-34.1, -7.4}, {-36.4, -10.4}}},
      {"city_rock2.png", 2, M::CityBlock, {{-18.9, -28.3}, {18.8, -28}, {14.5, -20}, {3, 28.3}, {-2, 29.4}, {-13.5, -20.5}, {-16.9, -19.1}, {-19.1, -25.1}}},
      {"desert_rock1.png", 3, M::Sand, {{-32.8, 1.5}, {-21.3, -24.4}, {3, -33.4}, {29.3, -18.6}, {33, -0.1}, {13.3, 28.2}, {-22.4, 26.9}, {-33.9, 3.6}}},
      {"desert_rock2.png", 3, M::Sand, {{-34.1, -36.7}, {34.6, -35.3}, {30.4, -12}, {29.1, 20.1}, {-2.7, 46.7}, {-15.1, 15.2}, {-33.7, 26.2}, {-33.4, -35}}},
      {"desert_rock3.png", 3, M::Sand, {{-70.6, 0}, {-35, 25.7}, {16.1, 27.7}, {56.4, 12.4}, {70.9, -9.8}, {21.9, -27.8}, {-39.9, -25.7}, {-70.3, -3.3}}},
      {"desert_rock4.png", 3, M::Sand, {{-30.9, 40.3}, {-50.9, -14.4}, {-36, -38.6}, {34.9, -38.9}, {52.6, 18.2}, {42.8, 29.6}, {24.2, 43.8}, {-28.9, 38.2}}},
      {"desert_rock5.png", 3, M::Sand, {{-35.5, -38.9}, {34.4, -37.2}, {21.6, 25.6}, {0.4, 49.8}, {-11.4, 43.9}, {-19.8, 27.6}, {-30.7, 30.2}, {-33.7, -37.5}}},
      {"hill_rock1.png", 4, M::Hay, {{-32.6, -35.7}, {33.4, -36.5}, {34.9, 28.6}, {24.9, 35.4}, {-21.7, 37.6}, {-32.2, 28.1}, {-33, 3.7}, {-33.4, -36.2}}},
      {"hill_rock2.png", 4, M::Hay, {{-47.9, -39.8}, {48.5, -40.1}, {41.1, -10.1}, {24, 16.1}, {-12.8, 42.2}, {-33.5, 44.1}, {-48.1, 26.1}, {-47.6, -39.6}}},
      {"hill_rock3.png", 4, M::Hay, {}, 31},
      {"mountain_rock1.png", 5, M::Mountain, {{-58.4, -15.1}, {57.7, -16.1}, {59.3, -7.9}, {35.7, 11.9}, {21.2, 11.5}, {9.6, 20.3}, {-17.1, 16.9}, {-57.6, -13.3}}},
      {"mountain_rock2.png", 5, M::Mountain, {{-29.6, -14.5}, {-29.6, 10.7}, {-15, 31.9}, {3.4, 40}, {23, 32.4}, {35.2, -0.4}, {34.4, -18.8}, {-29.4, -16.9}}},
      {"mountain_rock3.png", 5, M::Mountain, {}, 23},
      {"mountain_rock4.png", 5, M::Mountain, {{-59.8, -37.1}, {31.3, -35.9}, {26.6, 5.8}, {5.7, 13.4}, {-34.1, 16.1}, {-46, -6.1}, {-60.8, -23}, {-59.3, -37.4}}},
      {"mountain_rock5.png", 5, M::Mountain, {}, 9},
      {"candy_rock1.png", 6, M::Candy, {{-20.4, -24.8}, {20.2, -24.1}, {20.4, -1.9}, {-1, 28.2}, {-21.3, 2.4}, {-18.6, -5.8}, {-17.8, -14.3}, {-19.2, -24.3}}},
      {"candy_rock2.png", 6, M::Candy, {{-18.8, -27.1}, {18.8, -27.6}, {22.5, -4.1}, {9.2, 24.6}, {0.5, 28.7}, {-17.1, 6.1}, {-20.3, -9.5}, {-18.6, -27.9}}},
      {"candy_rock3.png", 6, M::Candy, {{-0.6, 29.3}, {-26.7, 10.6}, {-26.3, -12.9}, {-2.3, -26.4}, {23.6, -18.4}, {27.1, 1.4}, {22.2, 18.3}, {0.4, 28.9}}},
      {"candy_rock4.png", 6, M::Candy, {}, 27},
      {"ice_rock1.png", 7, M::Ice, {{-33.3, -3.1}, {-24.5, 17.3}, {-4.6, 29}, {18.9, 22.1}, {31.1, 1.4}, {33.2, -27}, {-23.2, -25.6}, {-32.8, -6.5}}},
      {"ice_rock2.png", 7, M::Ice, {{-48.7, 1.3}, {-33.4, -8.4}, {-33.8, -49.3}, {32.5, -49.5}, {30.8, -8.8}, {48.4, 4.5}, {2.4, 50.1}, {-46.9, 2}}},
      {"ice_rock3.png", 7, M::Snowball, {}, 38},
      {"snowball-icon.png", 7, M::Snowball, {}, 33},
      {"beach_rock1.png", 8, M::Ball, {}, 38},
      {"beach_rock2.png", 8, M::Ball, {}, 40},
      {"beach_rock3.png", 8, M::Beach, {{-41.7, -25.4}, {19.8, -34.6}, {46, -11.9}, {47.9, 14.1}, {12.7, 37}, {-19.2, 23.4}, {-47.3, -4.1}, {-42.2, -25}}},
      {"beach_rock4_1.png", 8, M::Crab, {{-30.6, -34.1}, {32.3, -38.7}, {43, 4.6}, {17.9, 38.7}, {-3.3, 11}, {-22.9, 38}, {-39.3, 5}, {-30.3, -34}}},
      {"beach_rock4_2.png", 8, M::Crab, {{-30.6, -34.1}, {32.3, -38.7}, {43, 4.6}, {17.9, 38.7}, {-3.3, 11}, {-22.9, 38}, {-39.3, 5}, {-30.3, -34}}},
      {"beach_rock5.png", 8, M::Beach, {{-39.8, 11.8}, {-19.2, -11.9}, {38.4, -12.8}, {24, 14.2}, {21.7, 27.1}, {1.9, 35.8}, {-25.6, 29.7}, {-39.5, 12.6}}},
      {"Umbrella1.png", 8, M::Umbrella, {{-54.4, -43.7}, {54.5, -43}, {55.7, 33.1}, {32.2, 44.1}, {1, 53.7}, {-30.1, 45.9}, {-54.5, 34.3}, {-53.5, -43.7}}},
      {"Umbrella2.png", 8, M::Umbrella, {{-14.1, 40.7}, {-35.3, 16.8}, {-49.2, -5.7}, {-47.8, -48.6}, {47.5, -46.6}, {47, 51.3}, {18.7, 48.8}, {-13.8, 40.7}}},
      {"Umbrella3.png", 8, M::Umbrella, {{-48, 52}, {-48.7, -46.6}, {48.7, -45.4}, {48.7, -5}, {33.5, 19.3}, {14.2, 40.9}, {-15.1, 47.9}, {-48.9, 52.3}}},
      {"Umbrella4.png", 8, M::Umbrella, {{-51.8, -46.9}, {52.9, -46.9}, {51.3, 29.4}, {21.6, 52.9}, {-2.9, 51.5}, {-36.9, 44.2}, {-51.1, 25.6}, {-49.7, -46.1}}},
      {"Umbrella5.png", 8, M::Umbrella, {{-44.1, 1.2}, {-43.9, -45.8}, {44, -44.8}, {44, 49.9}, {12.6, 51.3}, {-13.4, 42.6}, {-28.8, 29.8}, {-43.9, 1.1}}},
      {"Umbrella6.png", 8, M::Umbrella, {{-44.1, 48.9}, {-42.4, -44.3}, {42.2, -44.3}, {42.9, 2.2}, {32.9, 25.2}, {17.4, 38.8}, {-9.9, 50.3}, {-44, 48.9}}},
  };
  return table;
}

// The margin is added to each half before doubling, so it applies on all four sides. With an empty
// polygon and radius 0 only the margin is left, a square of 2 * margin.
Size outlineFrame(const std::vector<Pt>& polygon, double radius, int margin) {
  // Starting from the radius lets circles and polygons share the code: a circle has no points, so
  // the loop leaves both halves equal to its radius.
  double mx = radius, my = radius;
  for (const Pt& p : polygon) {
    // Absolute values, because the origin must stay in the middle: the side that reaches furthest
    // sets both halves, and a lopsided outline gets empty space on its shorter side.
    mx = std::max(mx, std::fabs(p.x));
    my = std::max(my, std::fabs(p.y));
  }
  // Even sizes keep the picture centre on a pixel corner, exactly at the outline origin.
  auto even = [margin](double half) { return 2 * (static_cast<int>(std::ceil(half)) + margin); };
  // Halves are rounded up so the outline is not cropped. For rock1.png they are 26.4 and 18.1;
  // with a margin of 2 they become 27 + 2 = 29 and 19 + 2 = 21, a picture of 58 by 42.
  return {even(mx), even(my)};
}

// The array size is fixed at eight: a ninth row would not compile, but a missing one would,
// leaving null file names and zero counts at the end.
const std::array<ThemeFiles, 8>& themes() {
  // Each count belongs to the format before it, so the two change together. Jungle, Ice and Beach
  // share "cloud%d.png" with a count of 4, so a change to those pictures shows in all three. Candy
  // is the one theme with two background files. The far layer is marked as hills, not clouds, for
  // Desert, Hills and Mountain, which changes how it is scaled.
  static const std::array<ThemeFiles, 8> table{{
      {"Jungle", "jungle_sky.png", {"jungle_bg.png"}, "patch_jungle.png", "cloud%d.png", 4, true,
       "jungle_scene%d.png", 7, "base_road.png"},
      {"City", "city_sky.png", {"city_bg.png"}, "patch_city.png", "city_cloud%d.png", 4, true,
       "city_scene%d.png", 3, "base_road_city.png"},
      {"Desert", "desert_sky.png", {"desert_bg.png"}, "patch_desert.png", "desert_hill_%d.png", 4, false,
       "desert_scene%d.png", 7, "base_road_desert.png"},
      {"Hills", "hill_sky.png", {"hill_bg.png"}, "patch_hill.png", "hill_%d.png", 4, false,
       "hill_scene%d.png", 6, "base_road_hill.png"},
      {"Mountain", "mountain_sky.png", {"mountain_bg.png"}, "", "mountain_hill_%d.png", 6, false,
       "mountain_scene%d.png", 7, "base_road_mountain.png"},
      {"Candy", "candy_sky.png", {"candy_hill_1.png", "candy_hill_2.png"}, "patch_candyland.png",
       "candy_cloud%d.png", 4, true, "candy_scene%d.png", 7, "base_road_candy.png"},
      {"Ice", "ice_sky.png", {"ice_bg.png"}, "patch-snow.png", "cloud%d.png", 4, true, "ice_scene%d.png", 7,
       "road_snow.png"},
      {"Beach", "beach_sky.png", {"beach_bg.png"}, "patch_beach.png", "cloud%d.png", 4, true,
       "beach_scene%d.png", 7, "base_road_beach.png"},
  }};
  return table;
}

}  // namespace assetgen
