#include "vehicles/CarCatalogue.h"

#include <iterator>

namespace {

constexpr CarPictures kPictures[] = {
    {1, "monkey", "monkey.plist", "monkey_%d.png", 4, "wheel1.png", "wheel1.png", "wheel_up.png", true,
     "monkey_happy_%d.png"},
    {2, "tortoise", "tortois car.plist", "tortois_%d.png", 6, "tortois_wheel1.png", "tortois_wheel1.png",
     "tortois_wheel_part.png", false, "tortois_happy_%d.png"},
    {3, "elephant", "elephant car.plist", "elephant_%d.png", 6, "elephant_wheel.png", "elephant_wheel.png",
     "elephant_wheel_part.png", true, "elephant_happy_%d.png"},
    {4, "duck", "duck car.plist", "duck_%d.png", 6, "duck_wheel.png", "duck_wheel.png", "duck_wheel_part.png", true, "duck_happy_%d.png"},
    {5, "dog", "dog car.plist", "dog_%d.png", 6, "dog_wheel.png", "dog_wheel1.png", "dog_wheel_part.png", true, "dog_happy_%d.png"},
    {6, "crocodile", "crocodile_car.plist", "crocodile_%d.png", 6, "crocodile_wheel.png", "crocodile_wheel.png",
     "crocodile_wheel_part.png", true, "crocodile_happy_%d.png"},
    {7, "giraffe", "giraffe car.plist", "giraffe_%d.png", 6, "giraffe_wheel.png", "giraffe_wheel.png",
     "giraffe_wheel_part.png", true, "giraffe_happy_%d.png"},
    {8, "rabbit", "rabbit car.plist", "rabbit_%d.png", 6, "rabbit_wheel.png", "rabbit_wheel.png",
     "rabbit_wheel_part.png", true, "rabbit_happy_%d.png"},
};
static_assert(std::size(kPictures) == kCarCount, "one pictures row per car");

constexpr CarShop kShop[] = {
    {"car_1.png", 0, "Car0Purchase", "sound_vehicle1.mp3", 4.0f},
    {"car_2.png", 500, "Car1Purchase", "sound_vehicle2.mp3", 4.0f},
    {"car_3.png", 800, "Car2Purchase", "sound_vehicle3.mp3", 4.0f},
    {"car_4.png", 1000, "Car3Purchase", "sound_vehicle4.mp3", 4.0f},
    {"car_5.png", 1200, "Car4Purchase", "sound_vehicle5.mp3", 4.0f},
    {"car_6.png", 1500, "Car5Purchase", "sound_vehicle6.mp3", 4.0f},
    {"car_7.png", 1800, "Car6Purchase", "sound_vehicle7.mp3", 7.5f},
    {"car_8.png", 3000, "Car7Purchase", "sound_vehicle8.mp3", 4.0f},
};
static_assert(std::size(kShop) == kCarCount, "one shop row per car");

// Car 4's blunt front meets an obstacle with its wheel and its chassis at once, so it cannot
// climb a hay bale or a desert rock the way the other cars do and has to fly over them. A lift of
// 42 m/s raised it 0.9 m, short of the 2.3 m bale; 60 m/s raises it 2.2 m, as high as cars 7 and 8.
// Cars 2, 5 and 6 jump with 45 m/s (1.5 m, 2.1 m and 1.7 m from standing): with 35 m/s they stuck
// for good at the tall desert and beach rocks that freeze on the steep slopes late in the long levels.
constexpr CarTuning kTuning[] = {
    {35, 14.0f, 13.0f, 2.5, 35.0f},
    {45, 6.0f, 7.0f, 0.8, 45.0f},
    {20, 9.0f, 8.0f, 1.0, 35.0f},
    {26, 6.0f, 7.0f, 0.8, 60.0f},
    {25, 12.0f, 8.0f, 1.0, 45.0f},
    {35, 6.0f, 7.0f, 0.8, 45.0f},
    {20, 6.0f, 7.0f, 0.8, 35.0f},
    {28, 6.0f, 7.0f, 0.8, 35.0f},
};
static_assert(std::size(kTuning) == kCarCount, "one tuning row per car");

constexpr Scaling S = Scaling::WithScreen;
constexpr Scaling D = Scaling::ShrinkOnly;  // design length, shrinking on small screens only

// Car 1's wheel part radius is 0.5 m (16 points at scale 1) and car 2's wheel part offset is
// used at scale 1 on the design screen and larger ones: the artwork was drawn around those two
// values. On smaller screens they shrink with the rest, or the part hangs below the tyres and
// drags the car to a halt.
constexpr CarGeometry kGeometry[] = {
    {{{{-50.5f, -32.8f}, {33.7f, -38.4f}, {79.3f, -25.6f}, {77.6f, 9.9f}, {40.3f, 30.7f}, {-23.4f, 1.7f},
       {-50.4f, 15.9f}, {-71.1f, -3.6f}}},
     {-7.5f, -33.0f}, S, 16.0f, D, {-39.0f, -41.0f}, 16.0f, {17.0f, -41.0f}, 16.0f, 6.0f, 12.0f, -0.5f, 0.5f},
    {{{{-92.6f, -61.6f}, {53.9f, -60.6f}, {63.7f, 1.7f}, {113.5f, 12.5f}, {107.8f, 64.3f}, {-37.9f, 37.1f},
       {-88.4f, -11.7f}, {-92.8f, -60.7f}}},
     {-19.0f, -46.0f}, D, 16.0f, S, {-53.0f, -69.0f}, 27.0f, {24.0f, -69.0f}, 27.0f, 10.0f, 18.0f, -0.5f, 0.5f},
    {{{{-124.5f, -29.7f}, {-87.4f, -60.5f}, {37.2f, -52.8f}, {125.0f, 8.2f}, {115.6f, 48.8f}, {5.3f, 61.9f},
       {-77.1f, 33.8f}, {-123.3f, -25.8f}}},
     {-23.0f, -55.0f}, S, 16.0f, S, {-70.0f, -69.0f}, 26.0f, {17.0f, -72.0f}, 26.0f, 8.0f, 14.0f, 0.0f, 0.5f},
    {{{{-80.3f, -27.5f}, {-34.2f, -70.5f}, {60.5f, -61.5f}, {60.5f, -19.5f}, {83.2f, 34.8f}, {27.1f, 76.0f},
       {-18.7f, 61.3f}, {-83.0f, -21.6f}}},
     {2.0f, -70.0f}, S, 16.0f, S, {-32.0f, -86.0f}, 26.0f, {35.0f, -90.0f}, 26.0f, 8.0f, 14.0f, -0.5f, 0.5f},
    {{{{-95.7f, -47.7f}, {31.6f, -48.4f}, {99.1f, -1.9f}, {101.6f, 27.0f}, {54.0f, 53.4f}, {-86.3f, 41.1f},
       {-103.1f, 17.0f}, {-95.2f, -48.0f}}},
     {-24.0f, -37.0f}, S, 24.0f, S, {-55.0f, -56.0f}, 24.0f, {5.0f, -58.0f}, 19.5f, 6.0f, 12.0f, -0.5f, 0.5f},
    {{{{-45.3f, 48.2f}, {-116.4f, -8.8f}, {-112.5f, -32.3f}, {-90.9f, -47.3f}, {-9.0f, -49.0f}, {116.7f, -17.9f},
       {56.6f, 19.4f}, {-45.7f, 47.6f}}},
     {-25.0f, -30.0f}, S, 19.0f, S, {-59.0f, -47.0f}, 22.0f, {5.0f, -47.0f}, 22.0f, 6.0f, 12.0f, -0.5f, 0.5f},
    {{{{-126.9f, -79.9f}, {22.7f, -92.6f}, {66.3f, -80.1f}, {131.0f, 28.5f}, {130.5f, 56.1f}, {103.1f, 91.8f},
       {-62.5f, -24.1f}, {-127.8f, -78.2f}}},
     {-2.0f, -75.0f}, S, 16.0f, S, {-41.0f, -95.0f}, 23.0f, {28.0f, -95.0f}, 23.0f, 6.0f, 12.0f, -0.5f, 0.5f},
    {{{{-102.3f, -31.6f}, {-77.9f, -67.6f}, {-37.0f, -75.7f}, {34.6f, -67.1f}, {102.6f, -15.4f}, {79.8f, 76.3f},
       {11.3f, 72.2f}, {-102.2f, -32.9f}}},
     {-11.0f, -56.0f}, S, 16.0f, S, {-49.0f, -79.0f}, 22.0f, {17.0f, -79.0f}, 22.0f, 6.0f, 12.0f, -0.5f, 0.5f},
};
static_assert(std::size(kGeometry) == kCarCount, "one geometry row per car");

template <class Row, std::size_t N>
const Row* rowOf(const Row (&table)[N], int number) {
    if (number < 1 || number > kCarCount) return nullptr;
    return &table[static_cast<std::size_t>(number - 1)];
}

}  // namespace

const CarPictures* carPictures(int number) { return rowOf(kPictures, number); }
const CarShop* carShop(int number) { return rowOf(kShop, number); }
const CarTuning* carTuning(int number) { return rowOf(kTuning, number); }
const CarGeometry* carGeometry(int number) { return rowOf(kGeometry, number); }
