/*
 * Builds a temporary asset folder once per test suite and a fresh headless engine for each test in
 * it. Suite set-up stores the folder's path in the static dir_ and then fills the folder;
 * writeAsset and writePng resolve names against dir_, so it has to be set first. Files a test adds
 * stay for the later tests of its suite, while SetUp clears the log and makes a new platform
 * rooted at the folder. TearDown resets the director and drains the pool while that platform still
 * exists.
 */
#include "MediaFixture.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace mediatest {

namespace fs = std::filesystem;

std::string MediaTest::dir_;

namespace {
// Frame 2 starts at (160,80) and is 160 by 80, so it ends at (320,160), exactly the corner of the
// picture written for this sheet.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>tortois car_1.png</key><dict>
      <key>frame</key><string>{{0,0},{160,80}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{160,80}</string>
    </dict>
    <key>tortois car_2.png</key><dict>
      <key>frame</key><string>{{160,80},{160,80}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{160,80}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>tortois car.png</string><key>size</key><string>{320,160}</string></dict>
</dict></plist>
)";
}  // namespace

void MediaTest::SetUpTestSuite() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char pattern[] = "/tmp/media-assets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    writePng("pictures/red.png", 40, 30, {255, 0, 0, 255}, {0, 255, 0, 255});
    writePng("pictures/blue.png", 64, 16, {0, 0, 255, 255});
    writePng("sheets/tortois car.png", 320, 160, {200, 200, 0, 255});
    writeAsset(kTortoiseSheet, kSheet);
    writeAsset("pictures/junk.png", "this is not a picture");
    writeAsset("sounds/theme.mp3", "ID3 stand-in");
    writeAsset("sounds/honk.wav", "RIFF stand-in");
    fs::create_directories(fs::path(dir_) / "fonts");
    fs::copy_file(MEDIA_TEST_FONT, fs::path(dir_) / "fonts/consolab.ttf");
}

void MediaTest::TearDownTestSuite() {
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing.
    fs::remove_all(dir_, ignored);
}

void MediaTest::SetUp() {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    eng::AudioEngine::getInstance()->setRecording(true);
    eng::clearLogLines();
    eng::HeadlessPlatform::Options options;
    options.assetRoot = dir_;
    platform_ = std::make_unique<eng::HeadlessPlatform>(options);
}

void MediaTest::TearDown() {
    eng::Director::getInstance()->reset();
    eng::ReleasePool::drain();
    platform_.reset();
}

const std::string& MediaTest::assets() { return dir_; }

void MediaTest::writeAsset(const std::string& name, const std::string& content) {
    const fs::path path = fs::path(dir_) / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void MediaTest::writePng(const std::string& name, int w, int h, eng::Color4B color, eng::Color4B corner) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; ++i) {
        // Index 0 is the first pixel of the first row, hence the top-left one.
        const eng::Color4B& c = i == 0 ? corner : color;
        pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
    const fs::path path = fs::path(dir_) / name;
    fs::create_directories(path.parent_path());
    // The stride is in bytes: 160 for a 40-pixel row. A failed ASSERT leaves only this function,
    // so the caller carries on.
    ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0) << name;
}

// Counts lines, not occurrences: a line holding the needle twice adds one.
int MediaTest::countLog(const char* tag, const std::string& needle) {
    int count = 0;
    for (const auto& line : eng::logLines())
        if (line.tag == tag && line.text.find(needle) != std::string::npos) ++count;
    return count;
}

}  // namespace mediatest
