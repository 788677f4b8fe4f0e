#pragma once
// A headless engine over a small asset folder written for the test suite: pictures of known
// sizes, a sprite sheet whose name has a blank, a junk file and the Debian DejaVu font as the
// game's font file.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace mediatest {

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// The suite's asset folder.
    static const std::string& assets();
    /// Writes `content` to the asset name `name` (folders are created).
    static void writeAsset(const std::string& name, const std::string& content);
    /// Writes a w × h PNG filled with `color`; the pixel at (0, 0) (top-left) is `corner`.
    static void writePng(const std::string& name, int w, int h, eng::Color4B color, eng::Color4B corner);
    static void writePng(const std::string& name, int w, int h, eng::Color4B color) { writePng(name, w, h, color, color); }

    /// Lines logged under `tag` containing `needle`.
    static int countLog(const char* tag, const std::string& needle);

    eng::HeadlessPlatform& platform() { return *platform_; }

private:
    static std::string dir_;
    std::unique_ptr<eng::HeadlessPlatform> platform_;
};

/// A sheet of two 160 × 80 frames on a 320 × 160 picture: frame 1 top-left, frame 2 bottom-right.
inline constexpr const char* kTortoiseSheet = "sheets/tortois car.plist";

}  // namespace mediatest
