#pragma once
// Shared fixtures of the SDL backend tests: a temporary asset folder with solid-colour pictures
// and the game font, pixel look-ups in screen points, and a tiny WAV writer.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace sdltest {

/// A temporary asset folder, removed with the object.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const std::string& root() const { return root_; }
    /// Writes a `w` x `h` picture filled with `color` as `name`.
    void solidPng(const std::string& name, int w, int h, eng::Color4B color) const;
    /// Writes a picture from RGBA pixels (top row first).
    void png(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgba) const;
    /// Copies the Debian DejaVu Sans Mono Bold font to fonts/consolab.ttf.
    void font() const;
    /// Writes a mono 16-bit WAV of `ms` milliseconds of a 440 Hz tone.
    void wav(const std::string& name, int ms) const;

private:
    std::string root_;
};

/// An RGBA frame read back from the GPU (top row first) with look-ups in screen points (y up).
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    eng::Color4B at(int x, int yUp) const;
    /// Pixels in the screen rectangle whose channels are all within `tolerance` of `color`.
    int count(const eng::Rect& r, eng::Color4B color, int tolerance = 8) const;
};

/// True when every channel of `a` and `b` differs by at most `tolerance` (alpha ignored).
bool near(eng::Color4B a, eng::Color4B b, int tolerance = 8);
/// `near`, with both colours in the failure message.
::testing::AssertionResult isColor(eng::Color4B actual, eng::Color4B expected, int tolerance = 8);

/// A node drawing a textured strip straight from its own arrays.
class StripNode : public eng::Node {
public:
    bool init(eng::Texture2D* texture, std::vector<eng::Vec2> vertices, std::vector<eng::Vec2> texCoords, int first,
              int count);
    void draw(eng::RenderQueue& queue, const eng::AffineTransform& transform, std::uint8_t opacity) override;
    std::vector<eng::Vec2> vertices, texCoords;

private:
    eng::RefPtr<eng::Texture2D> texture_;
    int first_ = 0, count_ = 0;
};

}  // namespace sdltest
