/*
 * Checks that the buffer covers the stated size, then writes it as tightly packed four-byte
 * pixels.
 */
#include "engine/platform/sdl/PngFile.h"

#include <stb_image_write.h>

namespace eng {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
    // Multiplying as size_t avoids int overflow; 2 x 2 needs 16 bytes, and extra bytes are
    // ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace eng
