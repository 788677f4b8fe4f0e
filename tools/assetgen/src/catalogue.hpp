// Names and geometry the game relies on: every file name it loads, the cars' collision outlines and
// wheel layout, and the obstacles' collision outlines. Pure data, shared by the generator and its tests.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace assetgen {

/// A point in design points: picture scale 1, origin at the picture centre, x right, y up.
struct Pt {
  double x = 0;
  double y = 0;
};

/// One car of the catalogue, numbered 1 to 8 in catalogue order.
struct CarInfo {
  int number;
  const char* animal;
  const char* sheet;        ///< property-list file name, e.g. "tortois car.plist"
  const char* frameFormat;  ///< printf format of the body frames inside the sheet
  int frameCount;
  const char* frontWheel;
  const char* rearWheel;
  const char* wheelPart;
  std::array<Pt, 8> outline;  ///< chassis polygon, in the order handed to the physics library
  Pt wheelPartOffset;
  double wheelPartRadius;
  Pt rearOffset;
  double rearRadius;
  Pt frontOffset;
  double frontRadius;
};

/// The eight cars, index = car number - 1.
const std::array<CarInfo, 8>& cars();

/// Name of sheet picture beside a plist: "tortois car.plist" -> "tortois car.png".
std::string sheetPicture(const CarInfo& car);
/// Frame name n (1-based) of a car's body animation, e.g. "tortois_3.png".
std::string frameName(const CarInfo& car, int n);
/// Frames of the driver's joy at the flag, in every body sheet after the driving frames.
inline constexpr int kHappyFrames = 2;
/// Happy frame n (1-based): the driving frames' name with "happy_" before the number, e.g. "tortois_happy_2.png".
std::string happyFrameName(const CarInfo& car, int n);
/// The selection-screen picture of a car, "car_%d.png".
std::string previewPicture(const CarInfo& car);

/// What an obstacle is made of; decides how it is painted (Hay: bales and rolls of the hill farm,
/// CityBlock: road-works cones and barriers, Ball: beach balls, Crab: the animated beach crab).
enum class Material { Rock, CityBlock, Sand, Hay, Mountain, Candy, Ice, Snowball, Beach, Ball, Crab, Umbrella };

/// One obstacle picture with its collision outline: a polygon, or a circle when radius > 0.
struct ObstacleInfo {
  const char* file;
  int theme;  ///< theme number 1 to 8 whose colours paint it
  Material material;
  std::vector<Pt> polygon;
  double radius = 0;
};

/// Every obstacle picture (the crab's second frame included, with the first frame's outline).
const std::vector<ObstacleInfo>& obstacles();

/// Smallest picture size that holds an outline with its origin at the picture centre.
struct Size {
  int w;
  int h;
};
Size outlineFrame(const std::vector<Pt>& polygon, double radius, int margin);

/// The picture files of one theme's race backdrop and ground.
struct ThemeFiles {
  const char* name;         ///< shown on its theme card
  const char* sky;
  std::vector<std::string> backgrounds;  ///< background hill pair pictures (one or two files)
  const char* patch;        ///< ground patch picture; empty when the theme reuses a background
  const char* farFormat;    ///< printf format of the far layer
  int farCount;
  bool farIsCloud;          ///< clouds are scaled uniformly; distant hills full-width
  const char* propFormat;   ///< printf format of the prop row
  int propCount;
  const char* road;         ///< tileable ground texture
};

/// The eight themes, index = theme number - 1.
const std::array<ThemeFiles, 8>& themes();

/// printf-style fill of a format with one integer.
std::string fill(const char* format, int n);

}  // namespace assetgen
