/*
 * Builds throwaway asset files for the SDL tests and judges the pixels that come back. TempAssets
 * makes its folder on construction, the writers fill it, and the destructor removes the whole
 * tree. Frame::count reads through Frame::at, and it shares with isColor the one comparison in
 * near, which leaves alpha out. StripNode keeps its own arrays and, when drawn, queues one command
 * that points into them.
 */
#include "SdlFixtures.h"

#include <dlfcn.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sdltest {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// Mesa's driver is unmapped at exit while it still holds allocations; kept mapped, the leak
// checker can see that memory is still referenced and reports only real leaks.
[[maybe_unused]] const bool kKeepGlDriverMapped = [] {
    // Runs before main. RTLD_NODELETE keeps a library mapped even after its handles are closed,
    // and a library that cannot be loaded just yields an ignored null.
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
#endif

TempAssets::TempAssets() {
    // mkdtemp replaces the six X's in place, so it needs a writable string. If it fails, root_
    // stays empty and the destructor has nothing to remove.
    std::string pattern = (fs::temp_directory_path() / "critterdrive-sdl-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempAssets::~TempAssets() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

void TempAssets::png(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgba) const {
    const fs::path path = fs::path(root_) / name;
    fs::create_directories(path.parent_path());
    stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
}

void TempAssets::solidPng(const std::string& name, int w, int h, eng::Color4B c) const {
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    png(name, w, h, rgba);
}

void TempAssets::font() const {
    fs::create_directories(fs::path(root_) / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", fs::path(root_) / "fonts/consolab.ttf",
                  fs::copy_options::overwrite_existing);
}

void TempAssets::wav(const std::string& name, int ms) const {
    const int rate = 22050;
    // 400 ms gives 22050 * 400 / 1000 = 8820 samples, hence 17640 data bytes.
    const int samples = rate * ms / 1000;
    std::ofstream out(fs::path(root_) / name, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
    // data.
    u32(36 + std::uint32_t(samples) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(std::uint32_t(samples) * 2);
    // Going through int16 first keeps the bit pattern of negative samples; a negative double has
    // no defined conversion to an unsigned type.
    for (int i = 0; i < samples; ++i) u16(std::uint16_t(std::int16_t(8000.0 * std::sin(i * 2.0 * M_PI * 440.0 / rate))));
}

eng::Color4B Frame::at(int x, int yUp) const {
    const int row = height - 1 - yUp;
    // Points outside the frame read as transparent black, which near cannot tell from opaque
    // black.
    if (x < 0 || x >= width || row < 0 || row >= height) return eng::Color4B{0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(x)) * 4];
    return eng::Color4B{p[0], p[1], p[2], p[3]};
}

int Frame::count(const eng::Rect& r, eng::Color4B color, int tolerance) const {
    int n = 0;
    // The upper edges are excluded: Rect(312, 454, 400, 40) covers x 312 to 711 and y 454 to 493,
    // 16000 pixels.
    for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y)
        for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
            if (near(at(x, y), color, tolerance)) ++n;
    return n;
}

::testing::AssertionResult isColor(eng::Color4B actual, eng::Color4B expected, int tolerance) {
    if (near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << ") is not (" << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b) << ") within " << tolerance;
}

bool StripNode::init(eng::Texture2D* texture, std::vector<eng::Vec2> v, std::vector<eng::Vec2> t, int first, int count) {
    if (!Node::init()) return false;
    texture_ = texture;
    vertices = std::move(v);
    texCoords = std::move(t);
    first_ = first;
    count_ = count;
    return true;
}

void StripNode::draw(eng::RenderQueue& queue, const eng::AffineTransform& transform, std::uint8_t) {
    eng::StripCommand command;
    command.texture = texture_.get();
    // These are pointers, not copies, and hold only while neither vector reallocates.
    command.vertices = vertices.data();
    command.texCoords = texCoords.data();
    command.first = first_;
    command.count = count_;
    command.transform = transform;
    command.node = this;
    queue.add(command);
}

bool near(eng::Color4B a, eng::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace sdltest
