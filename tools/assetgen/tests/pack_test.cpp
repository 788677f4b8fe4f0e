// Checks the generated asset pack the way the engine will meet it: real file formats, sheets whose
// frames the plists describe truly, pictures that hold the physics outlines drawn on them, textures
// that repeat without seams, and an engine loop that loops.
//   assetgen_pack_test ASSET_DIR
#include <gtest/gtest.h>
#include <png.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue.hpp"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Set by main before the tests run; the file helpers below resolve names against it.
fs::path assetDir;

struct Picture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  // Rows lie one after another with four bytes to a pixel, alpha last. In a picture 10 wide, (3,
  // 2) gives (2 * 10 + 3) * 4 + 3 = 95. Neither accessor checks its range, so an empty picture
  // must not be asked for pixels.
  std::uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
  const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Picture load(const std::string& name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  const std::string file = (assetDir / name).string();
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    // Marks the running test as failed but lets it go on with an empty picture, since the fatal
    // assertions cannot be used in a function that returns a value.
    ADD_FAILURE() << "cannot read " << name;
    return p;
  }
  // Asks libpng to convert whatever the file holds to 8-bit RGBA. It must be set before
  // PNG_IMAGE_SIZE, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  p.w = static_cast<int>(image.width);
  p.h = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr);
  return p;
}

// A file that cannot be opened reads as an empty string, so the header comparisons fail and report
// its name.
std::string readBytes(const std::string& name, size_t count = SIZE_MAX) {
  std::ifstream in(assetDir / name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  return bytes.substr(0, std::min(count, bytes.size()));
}

std::vector<std::string> manifest() {
  std::vector<std::string> names;
  std::ifstream in(assetDir / "manifest.txt");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// n & (n - 1) clears the lowest set bit, so nothing is left of a power of two: 256 & 255 is 0, but
// 96 & 95 is 64. Zero would pass that test and is ruled out first.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// "{{x,y},{w,h}}" or "{w,h}" into its numbers.
std::vector<int> numbers(const std::string& text) {
  // "{{2,4},{130,96}}" gives 2, 4, 130, 96. A number is stored when the character after it is
  // read, so the text has to end with something else, as the closing brace does. Signs and decimal
  // points merely separate digits.
  std::vector<int> out;
  int value = 0;
  bool in = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      in = true;
    } else if (in) {
      out.push_back(value);
      value = 0;
      in = false;
    }
  }
  return out;
}

// The value node that follows <key>name</key> inside a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* key) {
  // In a plist dict, keys and values are siblings that take turns. A missing key gives an empty
  // node, which pugixml lets callers query further, so the result is a failed comparison and not a
  // crash.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    if (std::string(k.text().get()) == key) return k.next_sibling();
  return {};
}

}  // namespace

TEST(AssetPack, EveryListedFileHasTheFormatItsNameClaims) {
  const auto names = manifest();
  ASSERT_GT(names.size(), 200u);
  for (const std::string& name : names) {
    const std::string head = readBytes(name, 12);
    if (name.ends_with(".png")) {
      EXPECT_EQ(head.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    } else if (name.ends_with(".jpg")) {
      EXPECT_EQ(head.substr(0, 3), "\xff\xd8\xff") << name;
    } else if (name.ends_with(".mp3")) {
      const bool frameSync = head.size() > 1 && static_cast<unsigned char>(head[0]) == 0xff &&
                             (static_cast<unsigned char>(head[1]) & 0xe0) == 0xe0;
      EXPECT_TRUE(head.starts_with("ID3") || frameSync) << name;
    } else if (name.ends_with(".ogg")) {
      EXPECT_TRUE(head.starts_with("OggS") && head.size() == 12) << name;
    } else if (name.ends_with(".wav")) {
      EXPECT_TRUE(head.starts_with("RIFF") && head.substr(8, 4) == "WAVE") << name;
    } else if (name.ends_with(".plist")) {
      EXPECT_TRUE(head.starts_with("<?xml")) << name;
    } else if (name.ends_with(".ttf")) {
      EXPECT_EQ(head.substr(0, 4), std::string("\0\1\0\0", 4)) << name;
    }
  }
}

TEST(AssetPack, CarSheetsDescribeTheirFramesTruly) {
  for (const CarInfo& car : cars()) {
    SCOPED_TRACE(car.sheet);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((assetDir / car.sheet).c_str()));
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node meta = valueOf(root, "metadata");
    EXPECT_EQ(valueOf(meta, "format").text().as_int(), 2);
    const std::string texture = valueOf(meta, "textureFileName").text().get();
    EXPECT_EQ(texture, sheetPicture(car));
    const Picture sheet = load(texture);
    EXPECT_EQ(numbers(valueOf(meta, "size").text().get()), (std::vector<int>{sheet.w, sheet.h}));

    const pugi::xml_node frames = valueOf(root, "frames");
    int listed = 0;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) ++listed;
    EXPECT_EQ(listed, car.frameCount + kHappyFrames);
    for (int n = 1; n <= kHappyFrames; ++n) EXPECT_TRUE(valueOf(frames, happyFrameName(car, n).c_str())) << n;

    const Size outline = outlineFrame({car.outline.begin(), car.outline.end()}, 0, 0);
    std::vector<std::vector<int>> rects;
    for (int n = 1; n <= car.frameCount; ++n) {
      const pugi::xml_node frame = valueOf(frames, frameName(car, n).c_str());
      ASSERT_TRUE(frame) << frameName(car, n);
      EXPECT_STREQ(valueOf(frame, "rotated").name(), "false");
      const std::vector<int> r = numbers(valueOf(frame, "frame").text().get());
      ASSERT_EQ(r.size(), 4u);
      EXPECT_EQ(numbers(valueOf(frame, "sourceSize").text().get()), (std::vector<int>{r[2], r[3]}));
      EXPECT_LE(r[0] + r[2], sheet.w);
      EXPECT_LE(r[1] + r[3], sheet.h);
      // The frame centre is the outline origin, so the frame must reach every outline point.
      EXPECT_GE(r[2], outline.w);
      EXPECT_GE(r[3], outline.h);
      // Paint at the chassis origin: the artwork sits on the physics body.
      EXPECT_GT(sheet.alpha(r[0] + r[2] / 2, r[1] + r[3] / 2), 200);
      for (const auto& other : rects)
        EXPECT_FALSE(r[0] < other[0] + other[2] && other[0] < r[0] + r[2] && r[1] < other[1] + other[3] &&
                     other[1] < r[1] + r[3])
            << "frames overlap";
      rects.push_back(r);
    }
  }
}

TEST(AssetPack, ObstaclePicturesHoldAndFillTheirOutlines) {
  for (const ObstacleInfo& o : obstacles()) {
    SCOPED_TRACE(o.file);
    const Picture p = load(o.file);
    const Size need = outlineFrame(o.polygon, o.radius, 0);
    // Fatal, because the probes below index into the picture and would leave it if it were smaller
    // than the outline.
    ASSERT_GE(p.w, need.w);
    ASSERT_GE(p.h, need.h);
    // Points halfway from the centre to each outline vertex (or round the circle) are painted.
    std::vector<Pt> probes{{0, 0}};
    if (o.radius > 0)
      for (int i = 0; i < 8; ++i) probes.push_back({std::cos(i * M_PI / 4) * o.radius / 2, std::sin(i * M_PI / 4) * o.radius / 2});
    for (const Pt& v : o.polygon) probes.push_back({v.x / 2, v.y / 2});
    int painted = 0;
    // The outline's origin is the middle of the picture. Its y runs up while rows run down, hence
    // the minus sign.
    for (const Pt& q : probes) painted += p.alpha(static_cast<int>(p.w / 2.0 + q.x), static_cast<int>(p.h / 2.0 - q.y)) > 128;
    // Three quarters of the probes must be painted, tested in whole numbers. A circle without a
    // polygon has 9 probes and needs 7, since 7 * 4 = 28 reaches 27 and 6 * 4 = 24 does not.
    EXPECT_GE(painted * 4, static_cast<int>(probes.size()) * 3) << painted << " of " << probes.size();
  }
}

TEST(AssetPack, TyresAndWheelPartsAreTwoRadiiAcross) {
  for (const CarInfo& car : cars()) {
    for (auto [file, r] : {std::pair{car.frontWheel, car.frontRadius}, std::pair{car.rearWheel, car.rearRadius},
                           std::pair{car.wheelPart, car.wheelPartRadius}}) {
      const Picture p = load(file);
      // The same rounding as addCar uses for its wheel pictures; the two must change together.
      const int across = static_cast<int>(std::ceil(2 * r));
      EXPECT_EQ(p.w, across) << file;
      EXPECT_EQ(p.h, across) << file;
      EXPECT_GT(p.alpha(p.w / 2, p.h / 2), 200) << file;
      EXPECT_LT(p.alpha(0, 0), 50) << file << ": a tyre is round";
    }
  }
}

TEST(AssetPack, RepeatingTexturesArePowerOfTwoOpaqueAndSeamless) {
  // The flag asks for the vertical seam to be checked as well: roads have to repeat both ways,
  // grass only sideways.
  std::vector<std::pair<std::string, bool>> textures{{"grass.png", false}};
  for (const ThemeFiles& t : themes()) textures.push_back({t.road, true});
  for (const auto& [name, vertical] : textures) {
    SCOPED_TRACE(name);
    const Picture p = load(name);
    ASSERT_TRUE(isPowerOfTwo(p.w) && isPowerOfTwo(p.h)) << p.w << "x" << p.h;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) ASSERT_EQ(p.alpha(x, y), 255);
    // Across the wrap the picture changes no more than between neighbouring columns or rows inside.
    auto step = [&](int x0, int y0, int x1, int y1) {
      const std::uint8_t *a = p.at(x0, y0), *b = p.at(x1, y1);
      return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    double seam = 0, inside = 0;
    for (int y = 0; y < p.h; ++y) {
      seam += step(p.w - 1, y, 0, y);
      inside += step(p.w / 2 - 1, y, p.w / 2, y);
    }
    // The limit is twice the change across the middle columns plus 4 a row, so that a flat
    // texture, where inside is 0, still has some room. With 256 rows and inside = 1500 the seam
    // may reach 4024.
    EXPECT_LE(seam, inside * 2 + 4.0 * p.h) << "horizontal seam";
    if (vertical) {
      seam = inside = 0;
      for (int x = 0; x < p.w; ++x) {
        seam += step(x, p.h - 1, x, 0);
        inside += step(x, p.h / 2 - 1, x, p.h / 2);
      }
      EXPECT_LE(seam, inside * 2 + 4.0 * p.w) << "vertical seam";
    }
  }
}

TEST(AssetPack, PicturesHaveTheSizesTheirLayoutsNeed) {
  // Sizes fixed by where the screens put things inside the pictures, and by full-screen scaling.
  struct Case {
    std::string name;
    int w, h;
  };
  std::vector<Case> cases{{"level_completed.png", 566, 400}, {"car_panel.png", 558, 360},
                          {"stopCollider.png", 22, 768},      {"black_screen.png", 1024, 768},
                          {"main_bg.png", 1024, 768},         {"main_bg_iPhone5.png", 1136, 640},
                          {"loading_page1.png", 1024, 768}};
  for (int t = 1; t <= 8; ++t) {
    cases.push_back({fill("scene%d.png", t), 598, 402});  // padlock at its centre (299, 201)
    cases.push_back({themes()[t - 1].sky, 1024, 768});
  }
  // The same size that addCar gives the preview.
  for (const CarInfo& car : cars()) cases.push_back({previewPicture(car), 402, 256});  // badge at (201, 128)
  for (const Case& c : cases) {
    const Picture p = load(c.name);
    EXPECT_EQ(p.w, c.w) << c.name;
    EXPECT_EQ(p.h, c.h) << c.name;
  }
  const Picture black = load("black_screen.png");
  EXPECT_EQ(black.at(512, 384)[0] + black.at(512, 384)[1] + black.at(512, 384)[2], 0);
  EXPECT_EQ(black.alpha(512, 384), 255);
}

TEST(AssetPack, EngineHumLoopsWithoutAClick) {
  const std::string wav = readBytes("BG2.wav");
  ASSERT_GT(wav.size(), 44u);
  // Walk the RIFF chunks to the samples (16-bit mono PCM).
  size_t pos = 12, dataAt = 0, dataSize = 0;
  std::uint32_t rate = 0;
  while (pos + 8 <= wav.size()) {
    const std::string id = wav.substr(pos, 4);
    std::uint32_t size;
    std::memcpy(&size, wav.data() + pos + 4, 4);
    if (id == "fmt ") {
      std::uint16_t channels, bits;
      std::memcpy(&channels, wav.data() + pos + 10, 2);
      std::memcpy(&bits, wav.data() + pos + 22, 2);
      std::memcpy(&rate, wav.data() + pos + 12, 4);
      ASSERT_EQ(channels, 1);
      ASSERT_EQ(bits, 16);
    }
    if (id == "data") {
      dataAt = pos + 8;
      dataSize = size;
      break;
    }
    pos += 8 + size + (size & 1);
  }
  ASSERT_GT(dataSize, 0u);
  std::vector<std::int16_t> s(dataSize / 2);
  std::memcpy(s.data(), wav.data() + dataAt, s.size() * 2);
  ASSERT_GT(rate, 0u);
  EXPECT_NEAR(double(s.size()) / rate, 1.0, 0.05);
  double largestStep = 0, loudest = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    largestStep = std::max(largestStep, std::fabs(double(s[i]) - s[i - 1]));
    loudest = std::max(loudest, std::fabs(double(s[i])));
  }
  EXPECT_GT(loudest, 3000) << "the hum is audible";
  EXPECT_LE(std::fabs(double(s.front()) - s.back()), largestStep * 1.5) << "the end joins the start";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Checked after InitGoogleTest, which takes its own flags out of argv, so what remains is the
  // directory.
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen_pack_test ASSET_DIR\n");
    return 2;
  }
  assetDir = argv[1];
  return RUN_ALL_TESTS();
}
